#include "CrashWindowParts.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QStyle>

#include "platform/gui/DesignFit.h"

namespace CrashWindowParts
{
void setupFixedDialog(QWidget *window, int width, int height)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setWindowModality(Qt::ApplicationModal);
    window->setFixedSize(width, height);
    // A crash at start-up may come before any other window: closing this one
    // must not end the program behind the user's back.
    window->setAttribute(Qt::WA_QuitOnClose, false);
}

QLabel *makeAppIcon(QWidget *parent, int left, int top, int size)
{
    auto *icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("cvsAppIcon"));
    icon->setGeometry(left, top, size, size);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TranslucentBackground);
    QIcon appIcon = QApplication::windowIcon();
    if (appIcon.isNull())
        appIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    icon->setPixmap(appIcon.pixmap(size, size));
    return icon;
}

QFont boldFont(const QWidget *widget)
{
    return DesignFit::designFont(widget, 13, true);
}

QFont smallFont(const QWidget *widget)
{
    // The design's 11 against a 13 point system font.
    return DesignFit::designFont(widget, 11);
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, const QFont &font)
{
    return DesignFit::plainLabel(parent, text, geometry, font);
}
} // namespace CrashWindowParts
