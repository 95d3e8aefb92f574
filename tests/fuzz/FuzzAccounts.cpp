/*
 * Writes fuzz text as the accounts file, then loads each listed account and "10001"; an
 * AccountsError is the only failure allowed.
 */
#include "core/session/AccountsFile.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(accounts) {
  using namespace vandri;
  const AccountsFile accounts(fuzz::FuzzFolder());
  WriteFileAtomically(accounts.Path(), fuzz::Text(data, size));
  try {
    for (const std::string& qq : accounts.ListedAccounts()) accounts.Load(qq);
    accounts.Load("10001");
  } catch (const AccountsError&) {
  }
  return 0;
}
