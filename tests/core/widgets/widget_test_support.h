// Helpers for the shared-control tests: a shown window and awaiting a task from a test.
#pragma once

#include <QApplication>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace zk::test {

// A top-level window of the given size, shown on the offscreen platform.
inline std::unique_ptr<QWidget> shownWindow(int width, int height) {
  auto w = std::make_unique<QWidget>();
  w->resize(width, height);
  w->show();
  QApplication::processEvents();
  return w;
}

// Holds the answer of a task started by a test.
template <class T>
struct Outcome {
  std::optional<T> value;
  bool done = false;
};

template <class T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
  out->value = co_await std::move(task);
  out->done = true;
}

template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
  auto out = std::make_shared<Outcome<T>>();
  capture<T>(std::move(task), out);
  return out;
}

}  // namespace zk::test
