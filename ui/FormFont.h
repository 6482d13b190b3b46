#pragma once

class QWidget;

// The forms ask for "ＭＳ ゴシック"; where it is missing a Japanese Gothic font stands in.
void applyFormFont(QWidget *widget, int pixelSize);
