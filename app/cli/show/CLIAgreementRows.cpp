/*
 * Holds the encryption licence text as a constant table of id and paragraph pairs and hands it out
 * through one accessor as a read-only view. Position in the table is the only thing that orders
 * the paragraphs, so moving a row moves it for whoever walks the view from front to back. The
 * paragraph numbers are typed by hand twice, once in the id and once at the start of the text:
 * STR_EULA_PART_5 begins with "5.". A paragraph inserted in the middle therefore means renumbering
 * both in the rows after it. Paragraph 13 refers to other sections by subject, not number, so
 * those subjects must stay recognisable.
 */
#include "app/cli/show/CLIStringRows.h"

namespace VWDCML_PRIVATE {

namespace {

// The encryption licence agreement, one row per paragraph, in the order
// printed; the browser shows the same rows.
// clang-format off
constexpr CLIStringRow kAgreementRows[] = {
    {"STR_EULA_TITLE",
     "Controller Encryption Feature: End-User License Agreement"},
    {"STR_EULA_PART_1",
     "1. Scope. This agreement governs your use of the controller encryption feature of this storage management software (the \"Feature\"). By answering \"eula=yes\" or by accepting this agreement in the browser, you accept its terms on behalf of yourself and of the organisation for which you manage the storage. If you do not accept them, do not turn the Feature on."},
    {"STR_EULA_PART_2",
     "2. Licence. You may use the Feature on the storage controllers of the computers that you own or manage, for the protection of the data stored on them. You may not sell, rent or sublicense the Feature, or use it to provide a service to third parties, except as part of the storage you manage for them."},
    {"STR_EULA_PART_3",
     "3. What the Feature does. The Feature asks a storage controller to encrypt the data it writes to its drives with keys that the controller keeps, and to protect those keys with a master key held either by the controller or by a key manager that you operate. The software does not keep a copy of your master key, your passwords or your recovery answer."},
    {"STR_EULA_PART_4",
     "4. Your keys and passwords. You are responsible for choosing, recording and keeping safe the master key, the passwords of the crypto officer and of the user, and the answer to the recovery question. Without them, encrypted data cannot be read. No method exists to recover or display a master key once it is set."},
    {"STR_EULA_PART_5",
     "5. Loss of access. Clearing the encryption configuration, losing the master key, moving encrypted drives to another controller without their key, or exceeding the allowed number of login attempts can make encrypted data permanently inaccessible. You accept that risk and agree to keep backups of the data you cannot afford to lose."},
    {"STR_EULA_PART_6",
     "6. Key managers. When you choose remote key management, the controller obtains its master key from the key manager you configure. The availability, security and correct configuration of that key manager, and of the network that reaches it, are your responsibility."},
    {"STR_EULA_PART_7",
     "7. Laws on encryption. Some countries restrict the import, export or use of encryption. You agree to comply with the laws that apply where you use the Feature and where you move the equipment that carries encrypted data, and to obtain any licence those laws require."},
    {"STR_EULA_PART_8",
     "8. No circumvention. You may not attempt to extract keys from a controller, to bypass its login and lockout protections, or to use the Feature to hide data from an authority entitled to it by law."},
    {"STR_EULA_PART_9",
     "9. Ownership. The software and the Feature are licensed, not sold. The authors keep all rights not expressly granted to you in this agreement."},
    {"STR_EULA_PART_10",
     "10. Updates. Updates of the software may change how the Feature works or add terms to this agreement. An update that changes these terms asks for your acceptance again before the Feature is turned on."},
    {"STR_EULA_PART_11",
     "11. No warranty. The Feature is provided \"as is\", without warranty of any kind, express or implied, including warranties of merchantability, fitness for a particular purpose and non-infringement. No advice or information, oral or written, creates a warranty not stated here."},
    {"STR_EULA_PART_12",
     "12. Limitation of liability. To the extent the law allows, the authors are not liable for any loss of data, loss of access to data, loss of profit or any indirect, incidental or consequential damage arising from the use of the Feature or from the inability to use it, even if advised of the possibility of such damage."},
    {"STR_EULA_PART_13",
     "13. Term. This agreement lasts while the Feature is turned on for any controller you manage. It ends when you clear the encryption configuration of every such controller, or at once if you break its terms; the sections on loss of access, warranty and liability survive its end."},
    {"STR_EULA_PART_14",
     "14. Support. The authors have no obligation to provide support, maintenance or updates for the Feature unless a separate written agreement says otherwise."},
    {"STR_EULA_PART_15",
     "15. Whole agreement. This agreement is the whole agreement between you and the authors about the Feature. If a court finds a term unenforceable, the other terms remain in force."},
    {"STR_EULA_PART_16",
     "16. Questions. If you have questions about this agreement, contact the administrator who provided this software to you before you turn the Feature on."},
    {"STR_EULA_VERSION",
     "Agreement version 1.0"},
    {"STR_EULA_COPYRIGHT",
     "Copyright the Volume Warden authors. All rights reserved."},
};
// clang-format on

} // namespace

// The table sits in the unnamed namespace, so other source files reach it only through this
// function. The view owns nothing: it points at an array with static storage, which lives until
// the program ends, so a caller may keep the view or pointers into it and has nothing to free.
// Since the array is constexpr, it is filled in before any code runs, and a call made while
// another file's globals are being initialised already sees every row. Nothing writes to the rows,
// so concurrent readers need no lock.
std::span<const CLIStringRow> AgreementRows()
{
    return kAgreementRows;
}

} // namespace VWDCML_PRIVATE
