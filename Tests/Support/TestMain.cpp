/*
 * Runs the tests with a QCoreApplication alive, after GoogleMock has read its flags.
 */
#include "NimbLocale.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    useUtf8FileNames();
    testing::InitGoogleMock(&argc, argv);
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
