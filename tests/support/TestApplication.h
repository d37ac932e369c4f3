#pragma once
// The QApplication that the window tests need, made once per test program.

class QApplication;

QApplication& TestApplication();
