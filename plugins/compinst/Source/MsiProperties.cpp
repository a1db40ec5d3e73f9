// The package's Property table, read and written through the installer's
// SQL views. Names and values are bound to "?" markers, never pasted into
// the statement.
#include "plugins/compinst/Source/BaseMSIComponent.h"

#include "platform/Msi.h"

#include <deque>
#include <initializer_list>

namespace {

constexpr const char16_t* kSelectProperty = u"SELECT Property.Value FROM Property WHERE Property=?";
constexpr const char16_t* kUpdateProperty = u"UPDATE Property SET Property.Value=? WHERE Property.Property=?";
constexpr const char16_t* kInsertProperty = u"Insert INTO Property (Property.Property, Property.Value) VALUES (?, ?)";

// Closes the installer handles it holds when it goes.
class Handles {
public:
    Handles() = default;
    ~Handles()
    {
        for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) {
            if (*it != 0) {
                win::MsiCloseHandle(*it);
            }
        }
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;

    win::MSIHANDLE* New()
    {
        handles_.push_back(0);
        return &handles_.back();
    }

private:
    std::deque<win::MSIHANDLE> handles_; // a deque: New keeps earlier pointers valid
};

// A record with the texts in fields 1, 2, ...; 0 when it cannot be made.
win::MSIHANDLE Parameters(Handles& handles, std::initializer_list<const win::WCHAR*> texts)
{
    win::MSIHANDLE* record = handles.New();
    *record = win::MsiCreateRecord(static_cast<win::UINT>(texts.size()));
    win::UINT field = 1;
    for (const win::WCHAR* text : texts) {
        if (*record == 0 || win::MsiRecordSetStringW(*record, field++, text) != 0) {
            return 0;
        }
    }
    return *record;
}

} // namespace

int CBaseMSIComponent::GetMsiProperty(const win::WCHAR* name, win::WCHAR* value)
{
    // Handles are closed in reverse order of opening: record, view, database.
    Handles handles;
    win::MSIHANDLE* database = handles.New();
    if (win::MsiOpenDatabaseW(GetMsiPath(), win::MSIDBOPEN_READONLY, database) != 0) {
        return 0;
    }
    win::MSIHANDLE* view = handles.New();
    if (win::MsiDatabaseOpenViewW(*database, kSelectProperty, view) != 0) {
        return 0;
    }
    const win::MSIHANDLE parameters = Parameters(handles, {name});
    if (parameters == 0 || win::MsiViewExecute(*view, parameters) != 0) {
        win::MsiViewClose(*view);
        return 0;
    }
    win::MSIHANDLE* record = handles.New();
    int found = 0;
    if (win::MsiViewFetch(*view, record) == 0) {
        if (value != nullptr) {
            win::DWORD size = CompInst::kMaxPath;
            win::MsiRecordGetStringW(*record, 1, value, &size);
        }
        found = 1;
    } else if (value != nullptr) {
        value[0] = u'\0';
    }
    win::MsiViewClose(*view);
    return found;
}

int CBaseMSIComponent::SetMsiProperty(const win::WCHAR* name, const win::WCHAR* value)
{
    const bool exists = GetMsiProperty(name, nullptr) != 0;
    if (GetMsiPath()[0] == u'\0') {
        return 1;
    }
    Handles handles;
    win::MSIHANDLE* database = handles.New();
    if (win::MsiOpenDatabaseW(GetMsiPath(), win::MSIDBOPEN_TRANSACT, database) != 0) {
        return 0;
    }
    win::MSIHANDLE* view = handles.New();
    if (win::MsiDatabaseOpenViewW(*database, exists ? kUpdateProperty : kInsertProperty, view) != 0) {
        return 0;
    }
    const win::MSIHANDLE parameters = exists ? Parameters(handles, {value, name}) : Parameters(handles, {name, value});
    if (parameters == 0 || win::MsiViewExecute(*view, parameters) != 0) {
        win::MsiViewClose(*view);
        return 0;
    }
    win::MsiViewClose(*view);
    return win::MsiDatabaseCommit(*database) == 0 ? 1 : 0;
}
