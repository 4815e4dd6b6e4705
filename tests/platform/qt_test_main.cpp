// The Qt layer's tests need one QApplication, on the offscreen platform unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

// Qt and fontconfig keep memory until exit, which is no leak of the program's.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
