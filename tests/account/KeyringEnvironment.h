#pragma once

// The Secret Service of an account test program: started once before the
// first test on the program's private bus, unless the run is the one that
// checks life without a store (VELMORA_TEST_NO_KEYRING=1).

#include <QString>

namespace AccountTest
{
// Empty when the store is up, else why not (a test that needs it skips or fails).
QString keyringProblem();
bool runWithoutKeyring();
// The number of stored items of the service under that account name, asked
// of the Secret Service itself; -1 when it cannot be asked.
int storedItems(const QString &service, const QString &account);
} // namespace AccountTest
