#pragma once

#include "platform/fake/FakePlatform.h"
#include "support/TestSupport.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <memory>
#include <optional>

namespace scrivio::test {

// The one annotation session of the program on the fake platform, with a clock the test moves and
// the pointer on the left-hand display. The session is shared by every test, so whatever a test
// leaves behind (drawings, click-through, the collapse fields) is undone afterwards.
class SessionFixture : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        auto platform = std::make_unique<FakePlatform>();
        windows = &platform->fakeWindows();
        Platform::setInstance(std::move(platform));
        windows->setPointer({500, 500});
        Toast::resetForTesting();
        controller().setClock(&clock);
    }
    void TearDown() override
    {
        controller().hide();
        controller().clearAll();
        controller().state().setPassThrough(false);
        controller().setDebugManualCollapse(false);
        controller().setDebugMouse(std::nullopt);
        Toast::resetForTesting();
        Platform::setInstance(std::make_unique<FakePlatform>());
        PrefsFixture::TearDown();
    }

    static AnnotateController& controller() { return AnnotateController::shared(); }
    static AnnotateState& state() { return controller().state(); }
    // The text of the toast on screen; empty when none shows.
    static QString toast()
    {
        const OverlayPanel* panel = Toast::panel();
        const ToastView* view = panel && panel->isVisible() ? panel->findChild<ToastView*>() : nullptr;
        return view ? view->text() : QString();
    }

    ManualClock clock;
    FakeWindowSystem* windows = nullptr;
};

} // namespace scrivio::test
