#pragma once

#include <QString>
#include <QStringList>

namespace velor::qt {

// The desktop program's remembered choices, kept with QSettings under
// "velor/velor-gui": the measurement files opened last (newest first) and
// the folder they were in.
class RecentFiles {
 public:
  static constexpr int kKept = 8;

  static QStringList Files();
  static QString LastFolder();
  // Puts `path` first in the list and remembers its folder.
  static void Add(const QString& path);
  static void Clear();
};

}  // namespace velor::qt
