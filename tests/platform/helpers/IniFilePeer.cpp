// A second program for the settings-file tests.
//
//   tessaly_ini_peer <file> <section> <key> <value> <count>
//     Waits for a line on its input, so that the test can start two peers
//     together, then writes `count` values into the section, numbered from
//     0: "%1" in the key and in the value stands for the number. Exits with
//     0 when every write returned true, else with 1 at the first failure.
#include <cstdio>

#include <QString>

#include "platform/IniFile.h"

int main(int argc, char** argv) {
    if (argc != 6)
        return 2;
    const platform::IniFile ini(QString::fromLocal8Bit(argv[1]));
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString key = QString::fromLocal8Bit(argv[3]);
    const QString value = QString::fromLocal8Bit(argv[4]);
    const int count = QString::fromLatin1(argv[5]).toInt();

    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    for (int i = 0; i < count; ++i) {
        if (!ini.write(section, QString(key).replace(QStringLiteral("%1"), QString::number(i)),
                       QString(value).replace(QStringLiteral("%1"), QString::number(i)))) {
            std::fprintf(stderr, "write %d failed\n", i);
            return 1;
        }
    }
    return 0;
}
