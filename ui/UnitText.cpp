#include "UnitText.h"

#include "FormFont.h"
#include "ui_UnitText.h"

TFormText::TFormText(Platform &platform, QWidget *parent)
    : QDialog(parent), m_platform(platform), ui(std::make_unique<Ui::TFormText>())
{
    ui->setupUi(this);
    applyFormFont(this, 16);
}

TFormText::~TFormText() = default;
