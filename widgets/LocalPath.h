#pragma once
// A file name chosen in a dialog, as the bytes the system's file calls take.

#include <QFile>
#include <QString>
#include <string>

namespace dopas {

inline std::string LocalPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace dopas
