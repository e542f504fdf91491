#pragma once
// Places the settings file: in the data folder, seeded on first use with the
// copy that ships in the program folder. An existing file is never replaced.

#include <QString>

// The data folder (platform::Folders::dataFolder()) + fileName, seeded from
// the program folder when missing.
QString LocateConfigFile(const QString& fileName);

// The same with explicit folders (each ending with "/"). Returns the path in
// the data folder whether or not the seeding copy succeeded; the copy is
// readable by its owner only.
QString LocateConfigFile(const QString& fileName, const QString& dataFolder,
                         const QString& programFolder);
