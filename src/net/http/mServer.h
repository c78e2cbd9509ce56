#pragma once

// Texts for the socket error codes and HTTP statuses that the program shows.
// The socket codes are those of Http::socketErrorCode (platform/http/HttpError.h).
// Codes 1001 and 1005 (a request that timed out, a connection that was lost)
// have real texts here; every code without an entry is shown as its number.

#include <QString>

namespace mServer
{
QString ReturnSocketError(qint64 code);

QString kDomainForAddressNotFoundMakeSureYourServerAddressIsCorrectAndThatYouAreConnectedToTheIntenet(
    const QString &language = {});
QString kErrorOpeningConnection(const QString &language = {});
QString kConnectionDropped(const QString &language = {});
QString kAddressInUse(const QString &language = {});
QString kCouldNotInitializeDriversMakeSureOpenTransportIsInstalledAndUpToDate(const QString &language = {});
QString kInvalidPortSpecifiedMakeSureYouHaveThePrivilagesToBindIt(const QString &language = {});
QString kError22CouldNotConnectToServerCheckServerAddressAndTryAgain(const QString &language = {});
QString kTheUrlHasBeenMovedPermanentlyToANewLocation(const QString &language = {});
QString kTheUrlHasBeenMovedTemporarilyToANewLocation(const QString &language = {});
QString kTheRequestedUrlCouldNotBeFound(const QString &language = {});
QString kYouDoNotHaveAuthorizationToAccessThisUrl(const QString &language = {});
QString kInternalServerErrorTheServerEncounteredAnUnexpectedConditionWhichPreventedItFromFulfillingTheRequest(
    const QString &language = {});
QString kExcludedByFilter(const QString &language = {});
QString kTheRequestTimedOut(const QString &language = {});
QString kTheNetworkConnectionWasLost(const QString &language = {});
} // namespace mServer
