/*
 * Shows the facts of a certificate in a sheet and turns the way the sheet ends into a single yes
 * or no. The constructor copies the certificate, builds the controls from that copy and listens to
 * the dialog's finished signal. Trust accepts and Cancel rejects; both reach answer() through
 * finished, and answer() emits Answered once. The sheet deletes itself on closing, so the owner
 * must take the answer from the signal and not ask the sheet later.
 */
#include "CertificateWin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/gui/DesignFit.h"

namespace
{
constexpr int kTextWidth = 420;
constexpr int kIconSide = 48;

QLabel *textLabel(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Subject and issuer come from the certificate itself; as plain text, any markup in them is
    // shown literally and not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setMinimumWidth(kTextWidth);
    return label;
}

// "AB:CD:..." of 32 bytes on two lines of 16, so that it wraps nowhere else.
QString fingerprintLines(const QString &fingerprint)
{
    const QStringList bytes = fingerprint.split(u':');
    if (bytes.size() <= 16)
        return fingerprint;
    // The colon between the 16th and 17th byte gives way to the line break: 32 bytes become two
    // lines of 47 characters each.
    return bytes.mid(0, 16).join(u':') + u'\n' + bytes.mid(16).join(u':');
}
} // namespace

CertificateWin::CertificateWin(QWidget *parent, const ServerCertificate &certificate)
    : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_certificate(certificate)
{
    setObjectName(QStringLiteral("CertificateWin"));
    setWindowTitle(QStringLiteral("Server Certificate"));
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    // Escape rejects a QDialog too, so it arrives here as a refusal, just like Cancel.
    connect(this, &QDialog::finished, this, [this](int result) { answer(result == QDialog::Accepted); });
}

CertificateWin::~CertificateWin() = default;

void CertificateWin::CreateControls()
{
    const QFont small = DesignFit::designFont(this, 11);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("IconCanvas"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(kIconSide));
    icon->setAlignment(Qt::AlignTop);

    const QString server = m_certificate.serverKey();
    m_title = textLabel(this, "TitleField", QStringLiteral("The certificate of %1 could not be verified").arg(server),
        DesignFit::designFont(this, 13, true));
    auto *problems = textLabel(this, "ProblemsField", m_certificate.problems.join(u'\n'), small);

    const QLocale locale;
    m_details = textLabel(this, "DetailsField",
        QStringLiteral("Issued to: ") + m_certificate.subject + QStringLiteral("\nIssued by: ") + m_certificate.issuer +
            QStringLiteral("\nValid from ") + locale.toString(m_certificate.validFrom, QLocale::ShortFormat) +
            QStringLiteral(" to ") + locale.toString(m_certificate.validUntil, QLocale::ShortFormat) +
            QStringLiteral("\nSHA-256 fingerprint:\n") + fingerprintLines(m_certificate.sha256Fingerprint),
        small);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *advice = textLabel(this, "AdviceField",
        QStringLiteral("Trust it only if you know that this is your server's certificate (your hosting company can "
                       "confirm the fingerprint). From then on exactly this certificate's key is accepted for %1; "
                       "a different one is asked about again.")
            .arg(server),
        small);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_trust = new QPushButton(QStringLiteral("Trust Certificate"), this);
    m_trust->setObjectName(QStringLiteral("TrustButton"));
    // Buttons in a dialog are auto-default: with the focus on it, Trust would otherwise become the
    // default and Enter would press it.
    m_trust->setAutoDefault(false);
    connect(m_trust, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(m_title);
    text->addWidget(problems);
    text->addWidget(m_details);
    text->addWidget(advice);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_trust);
    buttons->addWidget(m_cancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    // Holds the sheet at the layout's size hint, so it follows the wrapped text and cannot be
    // resized by hand.
    all->setSizeConstraint(QLayout::SetFixedSize);
}

void CertificateWin::answer(bool trust)
{
    // A second finished signal must not give the owner a second answer.
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT Answered(trust);
}
