/*
 * Hands out the about window's details, decoded once from the build's UTF-8 macros, and cuts the
 * scheme off a web address for display.
 */
#include "dialogs/AboutInfo.h"

namespace dopas {

const AboutInfo& TheAboutInfo() {
    static const AboutInfo info{QString::fromUtf8(DOPAS_AUTHOR_NAME), QString::fromUtf8(DOPAS_AUTHOR_EMAIL),
                                QString::fromUtf8(DOPAS_HOME_PAGE), QString::fromUtf8(DOPAS_LICENCE_LINE)};
    return info;
}

QString WithoutScheme(const QString& address) {
    const qsizetype separator = address.indexOf(QStringLiteral("://"));
    return separator < 0 ? address : address.mid(separator + 3);
}

}  // namespace dopas
