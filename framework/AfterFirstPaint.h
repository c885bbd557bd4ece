// Work that is not needed to show a window waits until the window has been drawn once.
#pragma once

#include <QWidget>
#include <functional>

// Runs work once, from the event loop, after the widget's first paint. Nothing runs
// when the widget goes away unpainted.
void RunAfterFirstPaint(QWidget& widget, std::function<void()> work);
