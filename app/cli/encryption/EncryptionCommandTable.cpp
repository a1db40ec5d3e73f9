/*
 * Keeps one constant row per command word and finds a row by its exact word. Command code asks
 * here for an operation's name, then tests for and fetches that operation on its device. The rows
 * never change, so the pointers and spans handed out stay valid while the program runs. Operations
 * are not unique: enableencryption and expresslocalencryption share one, so a row cannot be
 * identified by its operation.
 */
#include "app/cli/encryption/EncryptionCommandTable.h"

namespace VWDCML_PRIVATE {

namespace {

// clang-format off
constexpr EncryptionCommand kCommands[] = {
    {"login", "user password", false, true, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN"},
    {"logout", "", false, true, "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"},
    {"recoverpassword", "answer password forced", false, false, "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD"},
    {"setmasterkey", "masterkey", true, false, "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME"},
    {"setpasswd", "suser spassword forced", true, false, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS"},
    {"setrecoveryparams", "question answer forced", true, false, "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS"},
    {"clearencryptionconfig", "masterkey forced", false, false, "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE"},
    {"enableencryption", "encryption eula mixedvolumes password localkeymanagermode masterkey forced", false, false,
     "OPERATION_WRITE_SET_ENCRYPTION_MODE"},
    {"rekey", "forced", true, true, "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {"encode", "preservedata forced", true, true, "OPERATION_WRITE_SET_ENCRYPTION_ENCODE"},
    {"rescankeys", "", false, false, "OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS"},
    {"setctrlpasswd", "spassword forced", true, false, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD"},
    {"removectrlpasswd", "forced", true, false, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE"},
    {"setmasterkeycache", "masterkeycache retrycnt retryinterval forced", true, false,
     "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE"},
    {"import", "masterkey forced", true, false, "OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT"},
    {"expresslocalencryption", "eula encryptplaintext forced", false, false, "OPERATION_WRITE_SET_ENCRYPTION_MODE"},
    {"show eula", "", false, false, ""},
};
// clang-format on

} // namespace

std::span<const EncryptionCommand> EncryptionCommands()
{
    return kCommands;
}

const EncryptionCommand* FindEncryptionCommand(const std::string& word)
{
    // The std::string operand makes this compare characters, not addresses, and case counts. The
    // first match wins, so a second row with the same word would never be found.
    for (const EncryptionCommand& command : kCommands)
        if (word == command.word)
            return &command;
    return nullptr;
}

std::string EncryptionOperationOf(const std::string& word)
{
    const EncryptionCommand* command = FindEncryptionCommand(word);
    // Null is handled first because the row is read through the pointer. An unknown word and "show
    // eula" both give an empty text; FindEncryptionCommand tells them apart.
    return command != nullptr ? command->operation : "";
}

} // namespace VWDCML_PRIVATE
