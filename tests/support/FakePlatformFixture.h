#pragma once

#include "platform/fake/FakePlatform.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace scrivio::test {

// Private settings and a fresh fake platform for each test, with the pointer on the left-hand display
// of two-screens.json. A test's feature is made after SetUp() and destroyed before TearDown(), which
// lets the windows it deleted later go before the platform does.
class FakePlatformFixture : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        auto platform = std::make_unique<FakePlatform>();
        fake = platform.get();
        Platform::setInstance(std::move(platform));
        fake->fakeWindows().setPointer({500, 500});
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::setInstance(std::make_unique<FakePlatform>());
        PrefsFixture::TearDown();
    }

    FakePlatform* fake = nullptr;
};

} // namespace scrivio::test
