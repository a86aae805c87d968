#include "app/SingleInstance.h"

#include <QCoreApplication>

// A later launch, as the program does it: exits 0 after handing its arguments over, 1 when that
// failed, and 2 when nobody was running and it claimed the socket itself.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    scrivio::SingleInstance instance;
    if (instance.claim())
        return 2;
    return instance.forward(QCoreApplication::arguments().mid(1)) ? 0 : 1;
}
