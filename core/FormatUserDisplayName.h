#pragma once
// The label of a person, and the parts of a directory entry's name text.
// A name text holds up to eight parts separated by "#"; parts 1 and 2 may
// carry a suffix after ":" that is not part of the value. Part 1 is the
// name, part 2 the position; the server decides through its configuration
// (USE_POSITION, USE_DETAIL_INFO, USE_DETAIL_INFO_INDEX,
// USE_DETAIL_INFO_DELIMITER) whether the position and which further parts
// the label shows.
// Thread-safe: the configuration is read through the directory's lock.

#include <QString>

// Cuts the name text into parts 1 to 8. An empty text leaves the outputs as
// they were; otherwise every output is set. 1 when part 1 is not empty.
int SplitUserDetail(const QString& text, QString& part1, QString& part2, QString& part3,
                    QString& part4, QString& part5, QString& part6, QString& part7, QString& part8);

// The label of the entry text; empty when the text or its name is empty.
// Both forms (0 and 1) give the same label.
QString FormatUserDisplayName(const QString& text, int form = 0);

// SplitUserDetail keeping parts 1 to 7, 1 to 4, 1 to 5, 1 to 6 and 1.
int GetUserDetail(const QString& text, QString& part1, QString& part2, QString& part3,
                  QString& part4, QString& part5, QString& part6, QString& part7);
int GetUserDetailParts(const QString& text, QString& part1, QString& part2, QString& part3,
                       QString& part4);
int GetUserDetailParts(const QString& text, QString& part1, QString& part2, QString& part3,
                       QString& part4, QString& part5);
int GetUserDetailParts(const QString& text, QString& part1, QString& part2, QString& part3,
                       QString& part4, QString& part5, QString& part6);
int GetUserDetailName(const QString& text, QString& name);
