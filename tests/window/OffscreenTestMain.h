#pragma once

#include <QApplication>
#include <QTest>

// QTEST_MAIN for the window's tests, on Qt's offscreen platform whatever the
// environment says: the tests need no display, and their pixel and frame
// expectations are those of that platform.
#define GAPEAKS_OFFSCREEN_TEST_MAIN(TestObject)                                                    \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication application(argc, argv);                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
