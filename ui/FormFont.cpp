#include "FormFont.h"

#include <QFont>
#include <QWidget>

namespace {

const QString formFontFamily = QStringLiteral("ＭＳ ゴシック");

void registerFallbacks()
{
    static const bool registered = [] {
        QFont::insertSubstitutions(formFontFamily,
                                   {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                                    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic")});
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

void applyFormFont(QWidget *widget, int pixelSize)
{
    registerFallbacks();
    QFont font(formFontFamily);
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}
