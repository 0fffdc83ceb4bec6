#include "ui/Widgets.h"

#include "ui/Theme.h"

#include <QLabel>

namespace ui {

QFrame* makeShape(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* f = make<QFrame>(parent, name);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Plain);
    f->setGeometry(geometry);
    f->lower();
    return f;
}

QFrame* makeShape(QWidget* parent, const char* name, int height)
{
    auto* f = make<QFrame>(parent, name);
    f->setFrameShape(QFrame::Box);
    f->setFixedHeight(height);
    return f;
}

void paintShapes(std::initializer_list<QWidget*> shapes, const QColor& color)
{
    for (QWidget* shape : shapes) {
        fillShape(shape, color);
        setTextColor(shape, color);
    }
}

QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, int pointSize)
{
    auto* l = make<QLabel>(parent, name, text);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* makeBand(QWidget* parent, const char* name, int height)
{
    auto* l = make<QLabel>(parent, name);
    l->setFixedHeight(height);
    l->setAutoFillBackground(true);
    return l;
}

}  // namespace ui
