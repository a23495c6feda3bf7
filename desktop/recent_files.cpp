/*
 * Keeps the list of recent files and the last folder in QSettings, opened anew in each call, so
 * nothing is cached between calls.
 */
#include "desktop/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace velor::qt {
namespace {

constexpr const char* kFilesKey = "recentFiles";
constexpr const char* kFolderKey = "lastFolder";

}  // namespace

QStringList RecentFiles::Files() {
  return QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui"))
      .value(QLatin1String(kFilesKey))
      .toStringList();
}

QString RecentFiles::LastFolder() {
  // Empty when no folder has been stored yet.
  return QSettings(QStringLiteral("velor"), QStringLiteral("velor-gui"))
      .value(QLatin1String(kFolderKey))
      .toString();
}

void RecentFiles::Add(const QString& path) {
  QSettings settings(QStringLiteral("velor"), QStringLiteral("velor-gui"));
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = settings.value(QLatin1String(kFilesKey)).toStringList();
  // Removing before prepending moves a known file to the front instead of listing it twice; the
  // path is absolute by now, so a relative spelling matches too. A ninth file pushes out the
  // oldest.
  files.removeAll(absolute);
  files.prepend(absolute);
  while (files.size() > kKept) files.removeLast();
  settings.setValue(QLatin1String(kFilesKey), files);
  settings.setValue(QLatin1String(kFolderKey), QFileInfo(absolute).absolutePath());
}

void RecentFiles::Clear() {
  QSettings settings(QStringLiteral("velor"), QStringLiteral("velor-gui"));
  settings.remove(QLatin1String(kFilesKey));
  settings.remove(QLatin1String(kFolderKey));
}

}  // namespace velor::qt
