#pragma once
// Finds a window's control by its object name, as a user finds it by its
// place: the tests never reach into a window's members.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

template <typename T>
T* Child(const QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found) ADD_FAILURE() << "no control named " << name;
    return found;
}
