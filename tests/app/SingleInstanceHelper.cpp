#include "app/RunningInstance.h"

#include <QString>
#include <QStringList>

// A later launch, as the program makes it before it has an application object: exits 0 after
// handing its arguments over, 1 when that failed, and 2 when nobody was running.
int main(int argc, char** argv)
{
    QStringList urls;
    for (int i = 1; i < argc; ++i)
        urls.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<bool> handed = scrivio::RunningInstance::handOver(urls);
    if (!handed)
        return 2;
    return *handed ? 0 : 1;
}
