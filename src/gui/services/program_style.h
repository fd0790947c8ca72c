// The program's style: Fusion, except that the menu bar's extension button
// gets its icon only when the icon is first used. Fusion makes that icon
// from image files, and reading the first of them loads every image format
// plugin: the slowest step of making the menu bar, for a button that shows
// only when the window is too narrow for its menus.
#pragma once

#include <QProxyStyle>

namespace mokuji {

class Program_Style : public QProxyStyle {
    Q_OBJECT

public:
    Program_Style();

    QIcon standardIcon(StandardPixmap standard_icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// The style that paints what `style` is asked to paint: the program's
// style paints as Fusion does.
const QStyle *painting_style(const QStyle *style);

} // namespace mokuji
