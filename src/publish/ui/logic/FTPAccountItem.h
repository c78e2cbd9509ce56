#pragma once

// One stored FTP account of the publishing window, and its element
// "AccountItem" in the settings file: seven children in a fixed order
// ("directory", "login", "name", "pass", "secure", "server", "protocol"), the
// texts as Base64 of their UTF-8 bytes, read back by position, not by name.
//
// Departures, so that no password is ever kept in clear: "pass" is always
// written empty, and neither writing nor reading touches the credential
// store (FTPAccountStore does, for the publishing window). A "pass" that
// holds text, as an older version wrote it, is read as the password and the
// account is marked so that the password moves into the store.

#include <memory>

#include <QDomElement>
#include <QDomNode>
#include <QMetaType>
#include <QString>

#include "core/TransportableItem.h"

class FTPAccountItem final : public TransportableItem
{
public:
    FTPAccountItem() = default;
    // A null node leaves every field at its initial value.
    explicit FTPAccountItem(const QDomNode &node);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 0; }

    // The row of the protocol popup: 0 "FTP", 1 "FTP with SSL/TLS", 2 "FTP with SSH".
    enum Protocol : qint64 { kFTP = 0, kFTPWithTLS = 1, kSFTP = 2 };

    QString directory;
    QString login;
    QString Name;
    // Held in memory only; kept in the credential store.
    QString password;
    qint64 protocol = kFTP;
    // The older form of "FTP with SSL/TLS", shown as such while protocol is 0.
    bool secure = false;
    QString server;

    // The password came from the settings file's "pass" and is not in the
    // credential store yet.
    bool legacyPassword = false;

    // The protocol the account stands for: protocol, or "FTP with SSL/TLS"
    // for an account of the older form.
    qint64 shownProtocol() const;
};

using FTPAccountItemPtr = std::shared_ptr<FTPAccountItem>;
Q_DECLARE_METATYPE(FTPAccountItemPtr)
