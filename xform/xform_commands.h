// XForm-Scale, Translate, Rotate and Original.
#pragma once

void XFormScale();
void XFormTranslate();
void XFormRotate();
void XFormOriginal();
