#include "mServer.h"

#include "core/LocalizedText.h"

namespace mServer
{
#define VELMORA_MSERVER_TEXT(name, english)                                                                            \
    QString name(const QString &language)                                                                              \
    {                                                                                                                  \
        return LocalizedText::lookup("mServer." #name, english, language);                                             \
    }

VELMORA_MSERVER_TEXT(kDomainForAddressNotFoundMakeSureYourServerAddressIsCorrectAndThatYouAreConnectedToTheIntenet,
    u"Domain for address not found. Make sure your server address is correct and that you are connected to the "
    u"Intenet.")
VELMORA_MSERVER_TEXT(kErrorOpeningConnection, u"Error opening connection.")
VELMORA_MSERVER_TEXT(kConnectionDropped, u"Connection dropped.")
VELMORA_MSERVER_TEXT(kAddressInUse, u"Address in use.")
VELMORA_MSERVER_TEXT(kCouldNotInitializeDriversMakeSureOpenTransportIsInstalledAndUpToDate,
    u"Could not initialize drivers. Make sure Open Transport is installed and up to date.")
VELMORA_MSERVER_TEXT(kInvalidPortSpecifiedMakeSureYouHaveThePrivilagesToBindIt,
    u"Invalid port specified. Make sure you have the privilages to bind it.")
VELMORA_MSERVER_TEXT(kError22CouldNotConnectToServerCheckServerAddressAndTryAgain,
    u"Error 22: Could not connect to server. Check server address and try again.")
VELMORA_MSERVER_TEXT(
    kTheUrlHasBeenMovedPermanentlyToANewLocation, u"The url has been moved permanently to a new location.")
VELMORA_MSERVER_TEXT(
    kTheUrlHasBeenMovedTemporarilyToANewLocation, u"The url has been moved temporarily to a new location.")
VELMORA_MSERVER_TEXT(kTheRequestedUrlCouldNotBeFound, u"The requested URL could not be found.")
VELMORA_MSERVER_TEXT(kYouDoNotHaveAuthorizationToAccessThisUrl, u"You do not have authorization to access this URL.")
VELMORA_MSERVER_TEXT(
    kInternalServerErrorTheServerEncounteredAnUnexpectedConditionWhichPreventedItFromFulfillingTheRequest,
    u"Internal server error. The server encountered an unexpected condition which prevented it from fulfilling the "
    u"request.")
VELMORA_MSERVER_TEXT(kExcludedByFilter, u"Excluded by filter")
VELMORA_MSERVER_TEXT(kTheRequestTimedOut, u"The request timed out.")
VELMORA_MSERVER_TEXT(kTheNetworkConnectionWasLost, u"The network connection was lost.")

#undef VELMORA_MSERVER_TEXT

QString ReturnSocketError(qint64 code)
{
    switch (code) {
    case 22:
        return kError22CouldNotConnectToServerCheckServerAddressAndTryAgain();
    case 100:
        return kCouldNotInitializeDriversMakeSureOpenTransportIsInstalledAndUpToDate();
    case 101:
        return kErrorOpeningConnection();
    case 102:
        return kConnectionDropped();
    case 103:
        return kDomainForAddressNotFoundMakeSureYourServerAddressIsCorrectAndThatYouAreConnectedToTheIntenet();
    case 105:
        return kAddressInUse();
    case 107:
        return kInvalidPortSpecifiedMakeSureYouHaveThePrivilagesToBindIt();
    case 301:
        return kTheUrlHasBeenMovedPermanentlyToANewLocation();
    case 302:
        return kTheUrlHasBeenMovedTemporarilyToANewLocation();
    case 403:
        return kYouDoNotHaveAuthorizationToAccessThisUrl();
    case 404:
        return kTheRequestedUrlCouldNotBeFound();
    case 500:
        return kInternalServerErrorTheServerEncounteredAnUnexpectedConditionWhichPreventedItFromFulfillingTheRequest();
    case 1001:
        return kTheRequestTimedOut();
    case 1005:
        return kTheNetworkConnectionWasLost();
    case 1009:
        return QStringLiteral("The Internet connection appears to be offline.");
    case 10002:
        return kExcludedByFilter();
    default:
        return QString::number(code);
    }
}
} // namespace mServer
