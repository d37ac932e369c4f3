#pragma once
// The application object that the window tests need, made once per test
// program: the program's own (with its error report), titled "Dopasowik".

class QApplication;

QApplication& TestApplication();
