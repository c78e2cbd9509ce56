#pragma once

// A label that acts as a hyperlink while it holds a URL: underlined in the
// link colour, a pointing hand under the mouse, the hover colour while the
// mouse is over it, the pressed colour while the button is down on it, and
// its URL opened when a click is released strictly inside it. Only http,
// https and mailto addresses are opened, through the desktop's opener; any
// other address, or one nothing can open, is reported to the user.

#include <functional>

#include <QLabel>
#include <QUrl>

class LinkText : public QLabel
{
    Q_OBJECT
public:
    explicit LinkText(QWidget *parent = nullptr);

    void open();

    QString sURL() const { return msURL; }
    void setSURL(const QString &url);
    bool holdsUrl() const { return !msURL.isEmpty(); }
    QColor textColour() const;

    // Opens a URL; the desktop's opener unless a test sets another.
    std::function<bool(const QUrl &)> openUrl;
    // Tells the user that the address could not be opened; a warning box by default.
    std::function<void(const QString &message)> reportProblem;

Q_SIGNALS:
    void Open();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Look { Link, Hover, Pressed, Plain };
    void setLook(Look look, bool underline);
    void applyLook();
    void openLink();

    QString msURL;
    Look m_look = Look::Plain;
    bool m_underline = false;
    bool m_opened = false;
};
