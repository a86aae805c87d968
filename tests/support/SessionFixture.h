#pragma once

#include "platform/fake/FakePlatform.h"
#include "support/FakePlatformFixture.h"
#include "support/TestSupport.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/annotate/AnnotationSession.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace scrivio::test {

// An annotation controller of the test's own on the fake platform, with a clock the test moves and
// the pointer on the left-hand display. Each test gets a new controller; whatever it leaves open goes
// with it.
class SessionFixture : public FakePlatformFixture {
protected:
    void SetUp() override
    {
        FakePlatformFixture::SetUp();
        windows = &fake->fakeWindows();
        Toast::resetForTesting();
        s_controller = std::make_unique<AnnotateController>(clock);
    }
    void TearDown() override
    {
        s_controller.reset();
        Toast::resetForTesting();
        // Windows of ended sessions go at the next turn of the event loop, before the platform.
        FakePlatformFixture::TearDown();
    }

    static AnnotateController& controller() { return *s_controller; }
    static AnnotateState& state() { return controller().state(); }
    // The running session; the test has started it.
    static AnnotationSession& session() { return *controller().session(); }
    // The text of the toast on screen; empty when none shows.
    static QString toast()
    {
        const OverlayPanel* panel = Toast::panel();
        const ToastView* view = panel && panel->isVisible() ? panel->findChild<ToastView*>() : nullptr;
        return view ? view->text() : QString();
    }

    ManualClock clock;
    FakeWindowSystem* windows = nullptr;

private:
    static inline std::unique_ptr<AnnotateController> s_controller;
};

} // namespace scrivio::test
