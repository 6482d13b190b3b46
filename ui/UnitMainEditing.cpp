// Schedule editing: guide generation and the entry editor.
#include "UnitMain.h"

void TFormMain::Btn_ScheClick() {}
void TFormMain::Btn_AddClick() {}
void TFormMain::Btn_UpdClick() {}
void TFormMain::Btn_DelClick() {}
