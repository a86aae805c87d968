#include <QApplication>

#include <gtest/gtest.h>

// End-to-end tests run on the X display that scripts/xsession.sh started for them.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
