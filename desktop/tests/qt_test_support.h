#pragma once

// Small helpers that act on the desktop front end's widgets as a user would.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <string>

namespace velor::qt::testing {

// Chooses the list item with this text by the keyboard, as a user would;
// every step fires the list's change of selection.
inline bool ChooseItem(QComboBox& list, const std::string& text) {
  const int target = list.findText(QString::fromStdString(text), Qt::MatchExactly);
  if (target < 0 || !list.isEnabled()) return false;
  while (list.currentIndex() != target) {
    const Qt::Key key = list.currentIndex() < target ? Qt::Key_Down : Qt::Key_Up;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&list, &press);
  }
  return true;
}

// Replaces the edit's text by typing: select all, then one key per character.
inline bool TypeInto(QLineEdit& edit, const std::string& text) {
  if (!edit.isEnabled()) return false;
  edit.setFocus();
  QKeyEvent select_all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(&edit, &select_all);
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(&edit, &erase);
  for (const QChar c : QString::fromStdString(text)) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &key);
  }
  return true;
}

// A press and release of the left button at `at`, in the widget's pixels.
inline void Click(QWidget& widget, const QPointF& at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QApplication::sendEvent(&widget, &release);
}

}  // namespace velor::qt::testing
