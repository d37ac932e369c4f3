#pragma once
// The author's name, e-mail address, home page and licence line that the
// about window shows. They are build settings (settings/CMakeLists.txt).

#include <QString>

namespace dopas {

struct AboutInfo {
    QString authorName;
    QString emailAddress;
    QString homePage;     // full web address, scheme included
    QString licenceLine;
};

const AboutInfo& TheAboutInfo();

// The home page as the about window shows it: without "https://" or "http://".
QString WithoutScheme(const QString& address);

}  // namespace dopas
