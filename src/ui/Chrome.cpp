/*
 * Builds the theme-coloured pieces of a window and records each one in a list according to how it
 * is to be coloured. The makers create a widget on the window and append it, while fill, outline,
 * colourText, border and showPicture only append widgets made elsewhere. Nothing is coloured until
 * apply() walks every list once with the colour of the form's current state, so a piece added
 * after that pass waits for the next apply().
 */
#include "ui/Chrome.h"

#include "core/AppState.h"
#include "ui/Form.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QFrame>
#include <QLabel>

namespace ui {

QLabel* Chrome::band(int height)
{
    // Each call makes a new band and replaces Label26, so apply() colours only the most recent
    // band.
    Label26 = makeBand(window_, "Label26", height);
    return Label26;
}

QLabel* Chrome::band(const QRect& geometry)
{
    // The band takes its height from the geometry, and setGeometry then places it.
    band(geometry.height());
    Label26->setGeometry(geometry);
    return Label26;
}

QLabel* Chrome::title(const char* name, const QString& text, int grow)
{
    // Titles join the text-coloured list, so apply() sets their text colour.
    QLabel* l = makeTitle(window_, name, labelText(text), window_->font().pointSize() + grow);
    coloured_.append(l);
    return l;
}

QLabel* Chrome::companyLabel(const char* name, const QString& caption)
{
    company_ = label(window_, name, caption);
    return company_;
}

QFrame* Chrome::shape(const char* name, int height)
{
    QFrame* f = makeShape(window_, name, height);
    filled_.append(f);
    return f;
}

QFrame* Chrome::shape(const char* name, const QRect& geometry)
{
    QFrame* f = makeShape(window_, name, geometry);
    filled_.append(f);
    return f;
}

QLabel* Chrome::picture(const char* name, Picture which)
{
    QLabel* l = label(window_, name);
    showPicture(l, which);
    return l;
}

void Chrome::fill(std::initializer_list<QWidget*> widgets) { filled_.append(QList<QWidget*>(widgets)); }
void Chrome::outline(std::initializer_list<QWidget*> shapes) { outlined_.append(QList<QWidget*>(shapes)); }
void Chrome::colourText(std::initializer_list<QWidget*> widgets) { coloured_.append(QList<QWidget*>(widgets)); }
void Chrome::showPicture(QLabel* label, Picture which) { pictures_.append({label, which}); }

void Chrome::border(std::initializer_list<QFrame*> shapes, bool filled)
{
    for (QFrame* s : shapes) bordered_.append({s, filled});
}

void Chrome::apply(Form& form) const
{
    const core::AppState& s = form.state();
    const QColor c = themeColor(s);
    for (QWidget* w : filled_) fillShape(w, c);
    for (QWidget* w : outlined_) {
        fillShape(w, c);
        setTextColor(w, c);
    }
    if (Label26) setBackColor(Label26, c);
    for (QWidget* w : coloured_) setTextColor(w, c);
    for (const auto& [shape, filled] : bordered_) {
        const QString inside = filled ? QStringLiteral(" background: %1;").arg(c.name()) : QString();
        // The selector names the frame by its object name so that the rule does not spread to
        // child frames; for a filled frame "box" and colour #336699 the sheet is "QFrame#box {
        // border: 1px solid #336699; background: #336699; }".
        shape->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2;%3 }").arg(shape->objectName(), c.name(), inside));
    }
    for (const auto& [label, which] : pictures_)
        ui::showPicture(label, s, which == Picture::Logo ? s.LogoPicture() : s.BackgroundPicture());
    if (company_) form.showCompanyName(company_);
}

}  // namespace ui
