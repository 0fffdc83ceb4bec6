#pragma once
#include <QColor>
#include <QFrame>
#include <QRect>
#include <QString>
#include <initializer_list>
#include <utility>

class QLabel;

namespace ui {

// A control created with its given name: make<QLabel>(parent, "Label23", text).
template <class W, class... Args>
W* make(QWidget* parent, const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A shape: a plain box frame, at a fixed place or (without geometry) a band of the given height.
QFrame* makeShape(QWidget* parent, const char* name, const QRect& geometry);
QFrame* makeShape(QWidget* parent, const char* name, int height = 6);

// Shapes filled and bordered in a colour (the theme).
void paintShapes(std::initializer_list<QWidget*> shapes, const QColor& color);

// A window title label: bold, in the given point size.
QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, int pointSize = 16);
// A title band: a label of fixed height that paints its background (the theme colour).
QLabel* makeBand(QWidget* parent, const char* name, int height = 8);

}  // namespace ui
