// Opens the process-wide log named on the command line, writes one line and
// returns without closing it, so the log ends as the program exits.

#include <QString>

#include "core/CLogFile.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    CLogFile::Instance().Open(QString::fromLocal8Bit(argv[1]), true);
    CLogFile::Instance().Write("[ INFO ] %s", "left open at exit");
    return 0;
}
