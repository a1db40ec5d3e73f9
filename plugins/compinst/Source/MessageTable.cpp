#include "plugins/compinst/Source/MessageTable.h"

#include "plugins/compinst/Source/WideText.h"

namespace CompInst {

namespace {

// Rows by column: English, French, Italian, German, Spanish, Japanese. The
// Italian column has only row 7 translated; row 8 is English everywhere.
// Rows 1 to 3 end with a line end in every language.
constexpr const char16_t* kMessages[kMessageRows][kMessageLanguages] = {
    {
        u"Unknown INF file type -- installation will not continue.",
        u"Type de fichier INF inconnu -- l'installation ne continuera pas.",
        u"Unknown INF file type -- installation will not continue.",
        u"Unbekannter INF-Dateityp -- die Installation wird nicht fortgesetzt.",
        u"Tipo de archivo INF desconocido -- la instalación no continuará.",
        u"INF ファイルの種類が不明です -- インストールを続行しません。",
    },
    {
        u"The OS is not supported.\r\n",
        u"Le système d'exploitation n'est pas pris en charge.\r\n",
        u"The OS is not supported.\r\n",
        u"Das Betriebssystem wird nicht unterstützt.\r\n",
        u"El sistema operativo no es compatible.\r\n",
        u"このオペレーティング システムはサポートされていません。\r\n",
    },
    {
        u"There is not enough disk space to install this component.\r\n",
        u"L'espace disque est insuffisant pour installer ce composant.\r\n",
        u"There is not enough disk space to install this component.\r\n",
        u"Für die Installation dieser Komponente ist nicht genügend Speicherplatz vorhanden.\r\n",
        u"No hay suficiente espacio en disco para instalar este componente.\r\n",
        u"このコンポーネントをインストールするためのディスク領域が不足しています。\r\n",
    },
    {
        u"The component is marked for removal upon the next reboot.  Install can not continue.\r\n",
        u"Le composant sera supprimé au prochain redémarrage.  L'installation ne peut pas continuer.\r\n",
        u"The component is marked for removal upon the next reboot.  Install can not continue.\r\n",
        u"Die Komponente wird beim nächsten Neustart entfernt.  Die Installation kann nicht fortgesetzt werden.\r\n",
        u"El componente se quitará en el próximo reinicio.  La instalación no puede continuar.\r\n",
        u"このコンポーネントは次回の再起動時に削除されます。  インストールを続行できません。\r\n",
    },
    {
        u"No supported devices were specified.",
        u"Aucun périphérique pris en charge n'a été indiqué.",
        u"No supported devices were specified.",
        u"Es wurden keine unterstützten Geräte angegeben.",
        u"No se especificó ningún dispositivo compatible.",
        u"サポートされているデバイスが指定されていません。",
    },
    {
        u"An error occurred during installation.",
        u"Une erreur s'est produite pendant l'installation.",
        u"An error occurred during installation.",
        u"Während der Installation ist ein Fehler aufgetreten.",
        u"Se produjo un error durante la instalación.",
        u"インストール中にエラーが発生しました。",
    },
    {
        u"No devices were found to install.",
        u"Aucun périphérique à installer n'a été trouvé.",
        u"No devices were found to install.",
        u"Es wurden keine zu installierenden Geräte gefunden.",
        u"No se encontró ningún dispositivo para instalar.",
        u"インストールするデバイスが見つかりませんでした。",
    },
    {
        u"Installation failed on at least one device.  One of the devices may have been deleted through Device "
        u"Manager and a reboot may be necessary to complete the driver installation for this device.",
        u"L'installation a échoué sur au moins un périphérique.  L'un des périphériques a peut-être été supprimé "
        u"dans le Gestionnaire de périphériques ; un redémarrage peut être nécessaire pour terminer l'installation "
        u"du pilote de ce périphérique.",
        u"Installazione non riuscita su almeno un dispositivo.  Uno dei dispositivi potrebbe essere stato eliminato "
        u"tramite Gestione dispositivi e potrebbe essere necessario riavviare per completare l'installazione del "
        u"driver per questo dispositivo.",
        u"Die Installation ist auf mindestens einem Gerät fehlgeschlagen.  Eines der Geräte wurde möglicherweise im "
        u"Geräte-Manager gelöscht; ein Neustart kann nötig sein, um die Treiberinstallation für dieses Gerät "
        u"abzuschließen.",
        u"La instalación falló en al menos un dispositivo.  Es posible que uno de los dispositivos se haya eliminado "
        u"con el Administrador de dispositivos y que sea necesario reiniciar para completar la instalación del "
        u"controlador de este dispositivo.",
        u"少なくとも 1 つのデバイスでインストールに失敗しました。  デバイスの 1 つがデバイス マネージャーで削除された"
        u"可能性があります。このデバイスのドライバーのインストールを完了するには再起動が必要な場合があります。",
    },
    {
        u"An error occurred during the ShellExecute command.",
        u"An error occurred during the ShellExecute command.",
        u"An error occurred during the ShellExecute command.",
        u"An error occurred during the ShellExecute command.",
        u"An error occurred during the ShellExecute command.",
        u"An error occurred during the ShellExecute command.",
    },
};

} // namespace

int LanguageIndex(const win::WCHAR* language)
{
    static constexpr const char16_t* kCodes[] = {u"fr", u"it", u"de", u"es", u"ja"};
    if (language == nullptr) {
        return 0;
    }
    for (int index = 0; index < 5; ++index) {
        if (CompareNoCase(language, kCodes[index]) == 0) {
            return index + 1;
        }
    }
    return 0;
}

const win::WCHAR* MessageText(int row, int column)
{
    if (row < 0 || row >= kMessageRows || column < 0 || column >= kMessageLanguages) {
        return nullptr;
    }
    return kMessages[row][column];
}

const win::WCHAR* SelectLocalizedText(int row, const win::WCHAR* language)
{
    constexpr int kJapanese = 5;
    const win::WCHAR* japanese = MessageText(row, kJapanese);
    if (LanguageIndex(language) == kJapanese && japanese != nullptr && *japanese != u'\0') {
        return japanese;
    }
    return MessageText(row, 0);
}

} // namespace CompInst
