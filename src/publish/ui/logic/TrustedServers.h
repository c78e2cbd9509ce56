#pragma once

// The server certificates the user chose to trust, kept in the settings
// under "FTP_Trusted_Certificates": a dictionary of "host:port" to the
// Base64 SHA-256 of the certificate's public key (ServerCertificate.h). The
// FTP client accepts exactly that key for that server; another key asks
// again. Never an "accept everything".

#include "net/ftp/ServerCertificate.h"

namespace TrustedServers
{
inline const QString kSettingsKey = QStringLiteral("FTP_Trusted_Certificates");

TrustedCertificates load();
// Adds the certificate's key for its server and writes the settings file at
// once, so the choice outlives a crash.
void trust(const ServerCertificate &certificate);
} // namespace TrustedServers
