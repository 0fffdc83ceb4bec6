#pragma once
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <initializer_list>

class QFrame;
class QLabel;
class QWidget;

namespace ui {

class Form;

// The theme-coloured frame of a window: the title band `Label26`, the title, the company label,
// the shapes and the pictures. A window makes the pieces it shows through its Chrome (or hands
// its own controls to it); apply() is the one theme pass that colours them at load.
class Chrome {
public:
    enum class Picture { Logo, Background };

    explicit Chrome(QWidget* window) : window_(window) {}

    // The title band `Label26`: a strip of the given height in the theme colour; with a
    // geometry it is placed there.
    QLabel* band(int height = 8);
    QLabel* band(const QRect& geometry);
    // A bold title in the theme colour; the point size is the window font's plus `grow`.
    QLabel* title(const char* name, const QString& text, int grow);
    // The company label: shows the open company's name at apply().
    QLabel* companyLabel(const char* name = "lblComName", const QString& caption = {});
    // A shape filled with the theme colour: a band of the given height, or placed.
    QFrame* shape(const char* name, int height = 6);
    QFrame* shape(const char* name, const QRect& geometry);
    // A label that shows the edition's logo or background picture at apply().
    QLabel* picture(const char* name, Picture which);

    // Controls made elsewhere that take part in the theme pass.
    void fill(std::initializer_list<QWidget*> widgets);        // background in the theme colour
    void outline(std::initializer_list<QWidget*> shapes);      // background and border in the theme colour
    void colourText(std::initializer_list<QWidget*> widgets);  // text in the theme colour
    // Shapes drawn as a box with a one-pixel border in the theme colour, inside in the theme
    // colour too when `filled`.
    void border(std::initializer_list<QFrame*> shapes, bool filled);
    void showPicture(QLabel* label, Picture which);

    // The theme pass: colours, pictures and the company name.
    void apply(Form& form) const;

    QLabel* Label26 = nullptr;

private:
    QWidget* window_;
    QList<QWidget*> filled_;
    QList<QWidget*> outlined_;
    QList<QWidget*> coloured_;
    QList<QPair<QFrame*, bool>> bordered_;
    QList<QPair<QLabel*, Picture>> pictures_;
    QLabel* company_ = nullptr;
};

}  // namespace ui
