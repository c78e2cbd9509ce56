#pragma once

// The addresses of the hosting account's two services and of its client area.
// Each is a setting with a built-in https default, so a moved service needs no
// new build. A configured address that is not https is never sent anything:
// the account client reports it as a failed request instead. Main thread only
// (they read the settings store).

#include <QString>
#include <QUrl>

namespace AccountEndpoints
{
// The billing system's action base ("Pagloom_Billing_Base"); the actions'
// paths go after it.
QString BillingBase();
// The hosting API's base ("Pagloom_API_Base"); "/cpanelAPI/api.php" goes after it.
QString HostingAPIBase();
// The host of the billing system's client area ("Pagloom_Client_Area_Host").
QString ClientAreaHost();
// A PEM file of further certificate authorities the account requests trust
// ("Pagloom_Trusted_CA_File", empty by default): a private CA in front of the
// services, or a test's own.
QString TrustedCAFile();

QString ClientProductsURL();
QString InvoicesURL();
QString HostingAPIURL();

// An https address on the client area's host with the given path, or an
// empty URL when the configured host is not a plain host name.
QUrl ClientAreaURL(const QString &path);

// True for an absolute https address with a host.
bool IsHttps(const QString &url);
} // namespace AccountEndpoints
