<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ConfigFileCommands</name>
    <message>
        <location filename="../src/ui/config_file_commands.cpp" line="+31"/>
        <source>Quorix configuration (*.qxc)</source>
        <translation>Quorix-Konfiguration (*.qxc)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>Missing in %1, kept as before: %2.</source>
        <translation>Fehlt in %1, unverändert gelassen: %2.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Unreadable in %1, read as: %2.</source>
        <translation>Unlesbar in %1, gelesen als: %2.</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>No Quorix configuration in %1</source>
        <translation>Keine Quorix-Konfiguration in %1</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saved &quot;%1&quot;.</source>
        <translation>&quot;%1&quot; gespeichert.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Couldn&apos;t write &quot;%1&quot;.</source>
        <translation>&quot;%1&quot; konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Quorix Error</source>
        <translation>Quorix-Fehler</translation>
    </message>
</context>
<context>
    <name>ExchangeText</name>
    <message>
        <location filename="../src/devicelink/exchange_text.cpp" line="+88"/>
        <source> (received &quot;%1&quot;)</source>
        <translation> (empfangen &quot;%1&quot;)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no answer (time-out)</source>
        <translation>keine Antwort (Zeitüberschreitung)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>device gone</source>
        <translation>Gerät weg</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>port could not be opened: %1</source>
        <translation>Port konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>values refused: %1</source>
        <translation>Werte abgelehnt: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>wait ended: the window was closed</source>
        <translation>Warten beendet: das Fenster wurde geschlossen</translation>
    </message>
</context>
<context>
    <name>FileCheck</name>
    <message>
        <location filename="../src/config/file_check.cpp" line="+26"/>
        <source>upper threshold of comparator 1</source>
        <translation>oberen Schwellwert von Komparator 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>lower threshold of comparator 1</source>
        <translation>unteren Schwellwert von Komparator 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>upper threshold of comparator 2</source>
        <translation>oberen Schwellwert von Komparator 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>lower threshold of comparator 2</source>
        <translation>unteren Schwellwert von Komparator 2</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The file gives the %1 as &quot;%2&quot;, which reads as %3.<byte value="xd"/>
<byte value="xd"/>
%4</source>
        <translation>Die Datei gibt den %1 als &quot;%2&quot; an; das wird als %3 gelesen.<byte value="xd"/>
<byte value="xd"/>
%4</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The file&apos;s error removal cycle of %1 seconds is not in the list (0 for none, 5 to 60 in steps of 5, 90): the list selects &quot;%2&quot;.</source>
        <translation>Der Fehlerlöschzyklus der Datei von %1 Sekunden steht nicht in der Liste (0 für keinen, 5 bis 60 in Schritten von 5, 90): die Liste wählt &quot;%2&quot;.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file&apos;s error removal cycle of %1 seconds is not in the list (0 for none, 5 to 60 in steps of 5, 90): the list keeps &quot;%2&quot;.</source>
        <translation>Der Fehlerlöschzyklus der Datei von %1 Sekunden steht nicht in der Liste (0 für keinen, 5 bis 60 in Schritten von 5, 90): die Liste behält &quot;%2&quot;.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>no decimal number</source>
        <translation>keine Dezimalzahl</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no flag (0 or 1)</source>
        <translation>kein Schalter (0 oder 1)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no whole number</source>
        <translation>keine ganze Zahl</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The file gives no &quot;%1&quot; in section &quot;%2&quot;: it reads as %3.</source>
        <translation>Die Datei enthält kein &quot;%1&quot; im Abschnitt &quot;%2&quot;: gelesen als %3.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The file gives &quot;%1&quot; in section &quot;%2&quot; as &quot;%3&quot;, which is %4: it reads as %5.</source>
        <translation>Die Datei gibt &quot;%1&quot; im Abschnitt &quot;%2&quot; als &quot;%3&quot; an, das ist %4: gelesen als %5.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The file&apos;s receiver offset of %1 lies outside -127 to 127.</source>
        <translation>Der Empfänger-Offset der Datei von %1 liegt außerhalb von -127 bis 127.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file&apos;s transmitter offset of %1 lies outside -127 to 127.</source>
        <translation>Der Sender-Offset der Datei von %1 liegt außerhalb von -127 bis 127.</translation>
    </message>
</context>
<context>
    <name>FileDrop</name>
    <message>
        <location filename="../src/ui/file_drop.cpp" line="+64"/>
        <source>Drop one configuration file at a time.</source>
        <translation>Bitte nur eine Konfigurationsdatei auf einmal ablegen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Info</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <location filename="../src/base/file_owner_posix.cpp" line="+51"/>
        <source>Its owner could not be kept: it belonged to %1, and now belongs to %2 (%3).</source>
        <translation>Der Eigentümer der Datei konnte nicht beibehalten werden: sie gehörte %1 und gehört jetzt %2 (%3).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Its owner and group could not be kept: it belonged to %1, group %2, and now belongs to %3, group %4 (%5).</source>
        <translation>Eigentümer und Gruppe der Datei konnten nicht beibehalten werden: sie gehörte %1, Gruppe %2, und gehört jetzt %3, Gruppe %4 (%5).</translation>
    </message>
    <message>
        <location filename="../src/ini/file_read.h" line="+33"/>
        <source>The file is larger than %1 MiB: too large to be a configuration file.</source>
        <translation>Die Datei ist größer als %1 MiB: zu groß für eine Konfigurationsdatei.</translation>
    </message>
    <message>
        <location filename="../src/ini/file_read_posix.cpp" line="+27"/>
        <location filename="../src/ini/file_read_win32.cpp" line="+20"/>
        <source>A folder has this name.</source>
        <translation>Ein Ordner trägt diesen Namen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>It is a pipe, not a regular file.</source>
        <translation>Es ist eine Pipe, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>It is a device, not a regular file.</source>
        <translation>Es ist ein Gerät, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>It is a socket, not a regular file.</source>
        <translation>Es ist ein Socket, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/ini/file_read_win32.cpp" line="+2"/>
        <source>It is not a regular file.</source>
        <translation>Es ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <location filename="../src/ini/ini_file.cpp" line="+63"/>
        <source>The folder does not exist.</source>
        <translation>Der Ordner existiert nicht.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The folder is write-protected.</source>
        <translation>Der Ordner ist schreibgeschützt.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Not all of the file could be written.</source>
        <translation>Die Datei konnte nicht vollständig geschrieben werden.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The file name is no valid text in this system&apos;s encoding.</source>
        <translation>Der Dateiname ist in der Zeichenkodierung dieses Systems kein gültiger Text.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The file is write-protected.</source>
        <translation>Die Datei ist schreibgeschützt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file is UTF-16 text with damaged characters: it cannot be written back unchanged.</source>
        <translation>Die Datei ist UTF-16-Text mit beschädigten Zeichen: sie kann nicht unverändert zurückgeschrieben werden.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>A section name or entry would not read back as written.</source>
        <translation>Ein Abschnittsname oder Eintrag würde nicht so zurückgelesen, wie er geschrieben wurde.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The new text cannot be written in the file&apos;s encoding.</source>
        <translation>Der neue Text lässt sich nicht in der Zeichenkodierung der Datei schreiben.</translation>
    </message>
</context>
<context>
    <name>LogWindow</name>
    <message>
        <location filename="../resources/logwindow.ui" line="+9"/>
        <location filename="../src/ui/log_window.cpp" line="+121"/>
        <source>Quorix Communication Log</source>
        <translation>Quorix-Kommunikationsprotokoll</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Communication log</source>
        <translation>Kommunikationsprotokoll</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Each line sent to the Quorix with its answer; failures stand out in bold</source>
        <translation>Jede an den Quorix gesendete Zeile mit ihrer Antwort; Fehler sind fett hervorgehoben</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>&amp;Save as Text...</source>
        <translation>Als &amp;Text speichern...</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <location filename="../src/ui/log_window.cpp" line="-4"/>
        <source>The log could not be saved as %1.<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
Choose another folder or free some space, then save again.<byte value="xd"/>
</source>
        <translation>Das Protokoll konnte nicht als %1 gespeichert werden.<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
Wählen Sie einen anderen Ordner oder schaffen Sie Platz, dann speichern Sie erneut.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Save Communication Log</source>
        <translation>Kommunikationsprotokoll speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>OpenFailure</name>
    <message>
        <location filename="../src/operations/open_failure_paragraph.cpp" line="+24"/>
        <source>a program</source>
        <translation>ein Programm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (process %2)</source>
        <translation>%1 (Prozess %2)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>You were added to the group %1 after you logged in:<byte value="xd"/>
log out and log in again.<byte value="xd"/>
</source>
        <translation>Sie wurden der Gruppe %1 erst nach Ihrer Anmeldung hinzugefügt:<byte value="xd"/>
melden Sie sich ab und wieder an.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>To allow it, add yourself to the group dialout:<byte value="xd"/>
    sudo adduser %1 dialout<byte value="xd"/>
then log out and log in again.<byte value="xd"/>
</source>
        <translation>Um es zu erlauben, fügen Sie sich der Gruppe dialout hinzu:<byte value="xd"/>
    sudo adduser %1 dialout<byte value="xd"/>
und melden Sie sich dann ab und wieder an.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Ask the administrator for read and write access to it (group %1).<byte value="xd"/>
</source>
        <translation>Bitten Sie den Administrator um Lese- und Schreibzugriff darauf (Gruppe %1).<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ask the administrator for read and write access to it.<byte value="xd"/>
</source>
        <translation>Bitten Sie den Administrator um Lese- und Schreibzugriff darauf.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The port</source>
        <translation>Der Port</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>name another device</source>
        <translation>geben Sie ein anderes Gerät an</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name a serial device instead.<byte value="xd"/>
</source>
        <translation>Geben Sie stattdessen ein serielles Gerät an.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>assign another device to %1 on the Properties page</source>
        <translation>weisen Sie %1 auf der Seite Eigenschaften ein anderes Gerät zu</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Assign a serial device to %1 on the Properties page.<byte value="xd"/>
</source>
        <translation>Weisen Sie %1 auf der Seite Eigenschaften ein serielles Gerät zu.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Close that program and try again.<byte value="xd"/>
</source>
        <translation>Schließen Sie dieses Programm und versuchen Sie es erneut.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 stands for no device: no serial device is present for it.<byte value="xd"/>
Plug the adapter in, or assign a device to %1 on the Properties page.<byte value="xd"/>
</source>
        <translation>%1 steht für kein Gerät: dafür ist kein serielles Gerät vorhanden.<byte value="xd"/>
Stecken Sie den Adapter ein oder weisen Sie %1 auf der Seite Eigenschaften ein Gerät zu.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 is %2, which is not present.<byte value="xd"/>
</source>
        <translation>%1 ist %2, und dieses Gerät ist nicht vorhanden.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Plug the adapter in, or %1.<byte value="xd"/>
</source>
        <translation>Stecken Sie den Adapter ein, oder %1.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is %2, which another program is using.<byte value="xd"/>
</source>
        <translation>%1 ist %2, und ein anderes Programm benutzt es.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is %2, which is in use by %3.<byte value="xd"/>
</source>
        <translation>%1 ist %2, und es wird von %3 benutzt.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is %2, which you may not open (permission denied).<byte value="xd"/>
</source>
        <translation>%1 ist %2, und Sie dürfen es nicht öffnen (Zugriff verweigert).<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is %2, which is not a serial device.<byte value="xd"/>
</source>
        <translation>%1 ist %2, und das ist kein serielles Gerät.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is %2, which this program has open already.<byte value="xd"/>
</source>
        <translation>%1 ist %2, und dieses Programm hat es bereits geöffnet.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>ModemManager probes every new serial port for about 10 s after it is plugged in.<byte value="xd"/>
Wait a moment and try again. The quorix package&apos;s udev rule keeps it away from the common adapters (ID_MM_DEVICE_IGNORE).<byte value="xd"/>
</source>
        <translation>ModemManager prüft jeden neu eingesteckten seriellen Port etwa 10 s lang.<byte value="xd"/>
Warten Sie einen Moment und versuchen Sie es erneut. Die udev-Regel des Pakets quorix hält ihn von den gängigen Adaptern fern (ID_MM_DEVICE_IGNORE).<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>unknown cause</source>
        <translation>unbekannte Ursache</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>No COM port is selected: choose one on the Properties page.<byte value="xd"/>
</source>
        <translation>Kein COM-Port ist gewählt: wählen Sie einen auf der Seite Eigenschaften.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is %2, which could not be opened: %3.<byte value="xd"/>
</source>
        <translation>%1 ist %2, und es konnte nicht geöffnet werden: %3.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The system says: %1 (error %2).<byte value="xd"/>
</source>
        <translation>Das System meldet: %1 (Fehler %2).<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The system says: %1.<byte value="xd"/>
</source>
        <translation>Das System meldet: %1.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The USB serial adapter %1 is plugged in but has no serial device: the braille display service brltty has most likely taken it.<byte value="xd"/>
To free it, run<byte value="xd"/>
    sudo systemctl mask brltty-udev.service brltty.service<byte value="xd"/>
then unplug the adapter and plug it in again (or remove the package brltty).<byte value="xd"/>
</source>
        <translation>Der USB-Seriell-Adapter %1 ist eingesteckt, hat aber kein serielles Gerät: höchstwahrscheinlich hat ihn der Braillezeilen-Dienst brltty übernommen.<byte value="xd"/>
Um ihn freizugeben, führen Sie<byte value="xd"/>
    sudo systemctl mask brltty-udev.service brltty.service<byte value="xd"/>
aus, ziehen Sie dann den Adapter ab und stecken Sie ihn wieder ein (oder entfernen Sie das Paket brltty).<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The USB serial adapter %1 is plugged in but has no serial device yet: ModemManager probes new ports for about 10 s.<byte value="xd"/>
Wait a moment and try again; the quorix package&apos;s udev rule keeps ModemManager away from the common adapters (ID_MM_DEVICE_IGNORE).<byte value="xd"/>
</source>
        <translation>Der USB-Seriell-Adapter %1 ist eingesteckt, hat aber noch kein serielles Gerät: ModemManager prüft neue Ports etwa 10 s lang.<byte value="xd"/>
Warten Sie einen Moment und versuchen Sie es erneut; die udev-Regel des Pakets quorix hält ModemManager von den gängigen Adaptern fern (ID_MM_DEVICE_IGNORE).<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>OpenedValues</name>
    <message>
        <location filename="../src/config/opened_values.cpp" line="+99"/>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Can&apos;t open &quot;%1&quot;!</source>
        <translation>&quot;%1&quot; kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Quorix Error</source>
        <translation>Quorix-Fehler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;%1&quot; holds no Quorix configuration: no section &quot;Threshold 1 Upper&quot;, &quot;Threshold 1 Lower&quot;, &quot;Threshold 2 Upper&quot;, &quot;Threshold 2 Lower&quot;, &quot;Error&quot; or &quot;Calibration&quot; gives one of its keys a value.</source>
        <translation>&quot;%1&quot; enthält keine Quorix-Konfiguration: kein Abschnitt &quot;Threshold 1 Upper&quot;, &quot;Threshold 1 Lower&quot;, &quot;Threshold 2 Upper&quot;, &quot;Threshold 2 Lower&quot;, &quot;Error&quot; oder &quot;Calibration&quot; gibt einem seiner Schlüssel einen Wert.</translation>
    </message>
</context>
<context>
    <name>OperationResult</name>
    <message>
        <location filename="../src/operations/operation_result.cpp" line="+45"/>
        <source>; before that the device refused %1 of %2 (first answer %3)</source>
        <translation>; davor lehnte das Gerät %1 von %2 ab (erste Antwort %3)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 could not be opened</source>
        <translation>%1 konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 could not be opened: %2</source>
        <translation>%1 konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 not opened</source>
        <translation>%1 nicht geöffnet</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Values refused</source>
        <translation>Werte abgelehnt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing sent: %1</source>
        <translation>Nichts gesendet: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Nothing sent</source>
        <translation>Nichts gesendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing was sent.</source>
        <translation>Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 of %1 sent</source>
        <translation>%1 von %1 gesendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sent %1 of %1 lines, each answered &quot;OK&quot;</source>
        <translation>%1 von %1 Zeilen gesendet, jede mit &quot;OK&quot; beantwortet</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 of %2 refused</source>
        <translation>%1 von %2 abgelehnt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The device answered every line but refused %1 of %2 (first answer %3)</source>
        <translation>Das Gerät hat jede Zeile beantwortet, aber %1 von %2 abgelehnt (erste Antwort %3)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 at line %2</source>
        <translation>%1 bei Zeile %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stopped at line %1 of %2: %3; the rest was not sent</source>
        <translation>Angehalten bei Zeile %1 von %2: %3; der Rest wurde nicht gesendet</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>&quot;%1&quot; answered &quot;OK&quot;</source>
        <translation>&quot;%1&quot; mit &quot;OK&quot; beantwortet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 refused</source>
        <translation>%1 abgelehnt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The device refused &quot;%1&quot;: it answered %2</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt: es antwortete %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>receiver %1</source>
        <translation>Empfänger %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>transmitter %1</source>
        <translation>Sender %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 sent</source>
        <translation>%1 gesendet</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>remove errors</source>
        <translation>Fehler löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Errors removed</source>
        <translation>Fehler gelöscht</translation>
    </message>
</context>
<context>
    <name>Orvandel</name>
    <message>
        <location filename="../resources/orvandel.ui" line="+26"/>
        <source>Orvandel GmbH logo</source>
        <translation>Logo der Orvandel GmbH</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Orvandel GmbH, sensor systems</source>
        <translation>Orvandel GmbH, Sensorsysteme</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Quorix Configuration Program Version</source>
        <translation>Quorix Konfigurationsprogramm Version</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <location filename="../src/ui/records_dialog.cpp" line="+28"/>
        <location filename="../src/operations/operation_conclusion.cpp" line="+11"/>
        <source>stopped by %1</source>
        <translation>angehalten durch %1</translation>
    </message>
    <message>
        <location filename="../src/operations/operation_conclusion.cpp" line="+2"/>
        <source>outcome: %1 (nothing sent)</source>
        <translation>Ergebnis: %1 (nichts gesendet)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>outcome: %1 (%2 of %3 line sent</source>
        <translation>Ergebnis: %1 (%2 von %3 Zeile gesendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>outcome: %1 (%2 of %3 lines sent</source>
        <translation>Ergebnis: %1 (%2 von %3 Zeilen gesendet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>, %1 refused</source>
        <translation>, %1 abgelehnt</translation>
    </message>
    <message>
        <location filename="../src/operations/operation_outcome.cpp" line="+14"/>
        <source>empty answer</source>
        <translation>leere Antwort</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+29"/>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+29"/>
        <source>device gone</source>
        <translation>Gerät weg</translation>
    </message>
    <message>
        <location line="-28"/>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>port could not be opened</source>
        <translation>Port konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+28"/>
        <source>values refused</source>
        <translation>Werte abgelehnt</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>done</source>
        <translation>erledigt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>refused</source>
        <translation>abgelehnt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>not opened</source>
        <translation>nicht geöffnet</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>nothing sent</source>
        <translation>nichts gesendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>stopped</source>
        <translation>angehalten</translation>
    </message>
</context>
<context>
    <name>PortAssignDialog</name>
    <message>
        <location filename="../src/ui/port_assign_dialog.cpp" line="+35"/>
        <source> - the kernel console: never numbered automatically</source>
        <translation> - Kernel-Konsole: nie automatisch nummeriert</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Assign a device to COM%1</source>
        <translation>COM%1 ein Gerät zuweisen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Device for COM%1 (written to the [Ports] group of %2):</source>
        <translation>Gerät für COM%1 (wird in die Gruppe [Ports] von %2 geschrieben):</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Serial devices</source>
        <translation>Serielle Geräte</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>QUORIX_COM%1 is set: it comes before the settings file until it is unset.</source>
        <translation>QUORIX_COM%1 ist gesetzt: es hat Vorrang vor der Einstellungsdatei, bis es entfernt wird.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Automatic
the next serial device present that no other COM name has</source>
        <translation>Automatisch
das nächste vorhandene serielle Gerät, das kein anderer COM-Name hat</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>
assigned now</source>
        <translation>
jetzt zugewiesen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>
assigned now, not present</source>
        <translation>
jetzt zugewiesen, nicht vorhanden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 was unplugged: choose again.</source>
        <translation>%1 wurde ausgesteckt: bitte neu wählen.</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>No device is chosen, so nothing was assigned to COM%1. Choose one in the list.</source>
        <translation>Kein Gerät gewählt, daher wurde COM%1 nichts zugeordnet. Wählen Sie eines aus der Liste.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 is no longer present: it was unplugged while this window was open. Nothing was assigned to COM%2.

Plug it in again, or choose another device.</source>
        <translation>%1 ist nicht mehr vorhanden: Es wurde ausgesteckt, während dieses Fenster offen war. COM%2 wurde nichts zugeordnet.

Stecken Sie es wieder ein, oder wählen Sie ein anderes Gerät.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The settings file %1 could not be written. Check that its folder exists and you may write to it.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht geschrieben werden. Prüfen Sie, ob ihr Ordner existiert und Sie darin schreiben dürfen.</translation>
    </message>
</context>
<context>
    <name>PortAssignment</name>
    <message>
        <location filename="../src/devicelink/port_assignment.cpp" line="+14"/>
        <source>There is no COM%1.</source>
        <translation>Es gibt kein COM%1.</translation>
    </message>
</context>
<context>
    <name>PortList</name>
    <message>
        <location filename="../src/serial/ports_linux.cpp" line="+120"/>
        <source>Built-in serial port</source>
        <translation>Eingebauter serieller Port</translation>
    </message>
</context>
<context>
    <name>PortOverview</name>
    <message>
        <location filename="../src/ui/port_overview.cpp" line="+29"/>
        <source>set by QUORIX_COM%1</source>
        <translation>durch QUORIX_COM%1 gesetzt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>assigned in the settings file</source>
        <translation>in der Einstellungsdatei zugewiesen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>automatic (next free serial device)</source>
        <translation>automatisch (nächstes freies serielles Gerät)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Device:</source>
        <translation>Gerät:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>State:</source>
        <translation>Zustand:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Adapter:</source>
        <translation>Adapter:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mapping:</source>
        <translation>Zuordnung:</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>No port selected</source>
        <translation>Kein Port gewählt</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>No serial device present for COM%1</source>
        <translation>Kein serielles Gerät für COM%1 vorhanden</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Present</source>
        <translation>Vorhanden</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Not present</source>
        <translation>Nicht vorhanden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no USB adapter details</source>
        <translation>keine Angaben zum USB-Adapter</translation>
    </message>
</context>
<context>
    <name>Quorix</name>
    <message>
        <location filename="../resources/quorix.ui" line="+27"/>
        <source>Configuration pages</source>
        <translation>Konfigurationsseiten</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Send Configuration to Quorix</source>
        <translation>Konfiguration an Quorix senden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Opens the selected port and sends the thresholds and the error handling to the Quorix</source>
        <translation>Öffnet den gewählten Port und sendet die Schwellwerte und die Fehlerbehandlung an den Quorix</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>     &amp;Send Configuration to Quorix</source>
        <translation>     Konfiguration an Quorix &amp;senden</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Tool bar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>&amp;Open Quorix configuration file</source>
        <translation>Quorix-Konfigurationsdatei ö&amp;ffnen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Save Quorix configuration file</source>
        <translation>Quorix-Konfigurationsdatei &amp;speichern</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Communication Log</source>
        <translation>&amp;Kommunikationsprotokoll</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>&amp;Using the Tool</source>
        <translation>&amp;Bedienung des Programms</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+3"/>
        <source>Load thresholds</source>
        <translation>Schwellwerte laden</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+3"/>
        <source>Save thresholds</source>
        <translation>Schwellwerte speichern</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+3"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location filename="../src/ui/quorix.cpp" line="+88"/>
        <source>Status line</source>
        <translation>Statuszeile</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Note on the file opened last</source>
        <translation>Hinweis zur zuletzt geöffneten Datei</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Comparators</source>
        <translation>Komparatoren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Offset Adjustment</source>
        <translation>Offset-Abgleich</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Error Handling</source>
        <translation>Fehlerbehandlung</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Opens a Quorix configuration file</source>
        <translation>Öffnet eine Quorix-Konfigurationsdatei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saves the page values to a Quorix configuration file</source>
        <translation>Speichert die Werte der Seiten in einer Quorix-Konfigurationsdatei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ends the program</source>
        <translation>Beendet das Programm</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>More tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
    <message>
        <location line="+121"/>
        <source>Connection to Quorix established.</source>
        <translation>Verbindung zu Quorix hergestellt.</translation>
    </message>
    <message>
        <location line="+172"/>
        <source>Also written to %1</source>
        <translation>Auch geschrieben in %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The log file cannot be written: %1</source>
        <translation>Die Protokolldatei kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <location filename="../resources/quorix.ui" line="-151"/>
        <source>&amp;Unit:</source>
        <translation>&amp;Einheit:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Unit label</source>
        <translation>Etikett der Einheit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scan or type the unit&apos;s label and press Enter: the configuration is sent and the unit recorded</source>
        <translation>Etikett der Einheit scannen oder tippen und die Eingabetaste drücken: Die Konfiguration wird gesendet und die Einheit aufgezeichnet</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>&amp;Records</source>
        <translation>&amp;Datensätze</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Record &amp;Units</source>
        <translation>Einheiten &amp;aufzeichnen</translation>
    </message>
    <message>
        <location filename="../src/ui/quorix.cpp" line="-126"/>
        <source>Setting not saved</source>
        <translation>Einstellung nicht gespeichert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Record Units could not be saved in %1: %2</source>
        <translation>&quot;Einheiten aufzeichnen&quot; konnte nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Records stay on this bench</source>
        <translation>Datensätze bleiben auf diesem Prüfplatz</translation>
    </message>
</context>
<context>
    <name>QuorixComm</name>
    <message>
        <location filename="../src/devicelink/quorix_comm.cpp" line="+75"/>
        <source>The device behind %1 went away during the exchange: the adapter was unplugged or lost its power.<byte value="xd"/>
Plug it in again, then send once more.<byte value="xd"/>
</source>
        <translation>Das Gerät an %1 ist während des Austauschs verschwunden: Der Adapter wurde ausgesteckt oder hat keinen Strom mehr.<byte value="xd"/>
Stecken Sie ihn wieder ein und senden Sie erneut.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Nothing came back on %1 within %2 s of the line &quot;%3&quot;.<byte value="xd"/>
Check that the Quorix is switched on and that its cable is plugged in firmly at both ends, then send once more.<byte value="xd"/>
</source>
        <translation>Auf %1 kam innerhalb von %2 s keine Antwort auf die Zeile &quot;%3&quot;.<byte value="xd"/>
Prüfen Sie, ob der Quorix eingeschaltet ist und sein Kabel an beiden Enden fest steckt, und senden Sie dann erneut.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Quorix Timeout</source>
        <translation>Quorix-Zeitüberschreitung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Timeout!<byte value="xd"/>
<byte value="xd"/>
Quorix doesn&apos;t respond upon configuration data.<byte value="xd"/>
</source>
        <translation>Zeitüberschreitung!<byte value="xd"/>
<byte value="xd"/>
Quorix antwortet nicht auf die Konfigurationsdaten.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location filename="../src/operations/open_failure_message.cpp" line="+17"/>
        <source>Couldn&apos;t open %1.<byte value="xd"/>
<byte value="xd"/>
Either the serial interface is not available or<byte value="xd"/>
it is used by another Windows application.<byte value="xd"/>
</source>
        <translation>%1 konnte nicht geöffnet werden.<byte value="xd"/>
<byte value="xd"/>
Entweder ist die serielle Schnittstelle nicht verfügbar oder<byte value="xd"/>
sie wird von einer anderen Windows-Anwendung benutzt.<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>Quorix Error</source>
        <translation>Quorix-Fehler</translation>
    </message>
</context>
<context>
    <name>RecentFilesMenu</name>
    <message>
        <location filename="../src/ui/recent_files_menu.cpp" line="+20"/>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>&quot;%1&quot; no longer exists.<byte value="xd"/>
<byte value="xd"/>
It has been taken off the list of recent files.</source>
        <translation>&quot;%1&quot; gibt es nicht mehr.<byte value="xd"/>
<byte value="xd"/>
Die Datei wurde aus der Liste der zuletzt geöffneten Dateien entfernt.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Info</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>RecordStore</name>
    <message>
        <location filename="../src/records/record_database.cpp" line="+54"/>
        <source>%1 cannot be made: its folder %2 cannot be made</source>
        <translation>%1 kann nicht angelegt werden: ihr Ordner %2 kann nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is not a file</source>
        <translation>%1 ist keine Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is read-only: no record can be added</source>
        <translation>%1 ist schreibgeschützt: es kann kein Datensatz hinzugefügt werden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: its folder %2 is read-only, and the store keeps its journal beside it</source>
        <translation>%1: ihr Ordner %2 ist schreibgeschützt, und der Speicher legt sein Journal daneben ab</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>%1: Qt&apos;s SQLite driver (QSQLITE) is not installed</source>
        <translation>%1: Qts SQLite-Treiber (QSQLITE) ist nicht installiert</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>it holds other tables</source>
        <translation>sie enthält andere Tabellen</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>record server %1: Qt&apos;s PostgreSQL driver (QPSQL) is not installed</source>
        <translation>Datensatzserver %1: Qts PostgreSQL-Treiber (QPSQL) ist nicht installiert</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>record server %1</source>
        <translation>Datensatzserver %1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1 is not open</source>
        <translation>%1 ist nicht geöffnet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>record server %1 has no record tables yet: `quorix-cli records init-server %1` makes them</source>
        <translation>Datensatzserver %1 hat noch keine Datensatztabellen: `quorix-cli records init-server %1` legt sie an</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1 is the bench&apos;s own store, not the line&apos;s server</source>
        <translation>%1 ist der eigene Speicher des Prüfplatzes, nicht der Server der Linie</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>only the bench&apos;s own store has a size limit</source>
        <translation>nur der eigene Speicher des Prüfplatzes hat eine Größengrenze</translation>
    </message>
    <message>
        <location filename="../src/records/record_database_unavailable.cpp" line="+12"/>
        <source>%1: this build of the program has no Qt SQL module, so it keeps no records in a store</source>
        <translation>%1: dieser Build des Programms hat kein Qt-SQL-Modul und speichert daher keine Datensätze</translation>
    </message>
    <message>
        <location filename="../src/records/record_words.cpp" line="+61"/>
        <source>the password in ~/.pgpass (or the file PGPASSFILE names) is not the one the server knows</source>
        <translation>das Passwort in ~/.pgpass (oder in der Datei, die PGPASSFILE nennt) ist nicht das, das der Server kennt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the server asks for a password and ~/.pgpass (or the file PGPASSFILE names) has none for it</source>
        <translation>der Server verlangt ein Passwort, und ~/.pgpass (oder die Datei, die PGPASSFILE nennt) hat keines dafür</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the host&apos;s name is unknown</source>
        <translation>der Name des Rechners ist unbekannt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>nothing answers there: is the server running?</source>
        <translation>dort antwortet nichts: läuft der Server?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no answer in time</source>
        <translation>keine Antwort in der Zeit</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the role may not do this</source>
        <translation>die Rolle darf das nicht</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 is read-only: no record can be added (%2)</source>
        <translation>%1 ist schreibgeschützt: es kann kein Datensatz hinzugefügt werden (%2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: the disk is full, or the store reached its size limit (%2)</source>
        <translation>%1: die Platte ist voll, oder der Speicher hat seine Größengrenze erreicht (%2)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is held by another program for too long (%2)</source>
        <translation>%1 wird zu lange von einem anderen Programm belegt (%2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 cannot be opened (%2)</source>
        <translation>%1 kann nicht geöffnet werden (%2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 could not be read or written (%2)</source>
        <translation>%1 konnte nicht gelesen oder geschrieben werden (%2)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>record server %1: %2</source>
        <translation>Datensatzserver %1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>record server %1: %2 (%3)</source>
        <translation>Datensatzserver %1: %2 (%3)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 holds records of schema %2; this program knows schema %3 and leaves it as it is</source>
        <translation>%1 enthält Datensätze des Schemas %2; dieses Programm kennt Schema %3 und ändert daran nichts</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 is not a record store or is damaged (%2)</source>
        <translation>%1 ist kein Datensatzspeicher oder ist beschädigt (%2)</translation>
    </message>
    <message>
        <location filename="../src/records/server_address.cpp" line="+15"/>
        <source>a password has no place in the record server&apos;s URL, where the process list and the settings file would show it: put it in ~/.pgpass, or in the file PGPASSFILE names</source>
        <translation>ein Passwort gehört nicht in die URL des Datensatzservers, wo die Prozessliste und die Einstellungsdatei es zeigen würden: legen Sie es in ~/.pgpass ab oder in der Datei, die PGPASSFILE nennt</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>the option &quot;%1&quot; is not one the record server&apos;s URL may set (sslmode, connect_timeout, application_name)</source>
        <translation>die Option &quot;%1&quot; darf die URL des Datensatzservers nicht setzen (sslmode, connect_timeout, application_name)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&quot;%1&quot; is no value for the option %2</source>
        <translation>&quot;%1&quot; ist kein Wert für die Option %2</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>the address &quot;%1&quot; lacks its closing &apos;]&apos;</source>
        <translation>der Adresse &quot;%1&quot; fehlt ihre schließende &apos;]&apos;</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&quot;%1&quot; is no host and port</source>
        <translation>&quot;%1&quot; ist kein Rechner mit Port</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the URL names no host (a name, an address or a socket folder)</source>
        <translation>die URL nennt keinen Rechner (einen Namen, eine Adresse oder einen Socket-Ordner)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&quot;%1&quot; is no port (1 to 65535)</source>
        <translation>&quot;%1&quot; ist kein Port (1 bis 65535)</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>the record server&apos;s URL</source>
        <translation>die URL des Datensatzservers</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 does not start with postgresql://, as in postgresql://bench@line-db/quorix</source>
        <translation>%1 beginnt nicht mit postgresql://, wie in postgresql://bench@line-db/quorix</translation>
    </message>
</context>
<context>
    <name>RecordsDialog</name>
    <message>
        <location filename="../resources/recordsdialog.ui" line="+9"/>
        <source>Quorix Records</source>
        <translation>Quorix-Datensätze</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>&amp;Unit label:</source>
        <translation>&amp;Etikett:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Unit label filter</source>
        <translation>Filter nach Etikett</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows only the records whose unit label holds the text typed</source>
        <translation>Zeigt nur die Datensätze, deren Etikett den getippten Text enthält</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The latest units, newest first: time, unit label, bench and outcome</source>
        <translation>Die neuesten Einheiten, die neueste zuerst: Zeit, Etikett, Prüfplatz und Ergebnis</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Lines of the selected record</source>
        <translation>Zeilen des gewählten Datensatzes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Each line sent to the unit with its answer and the milliseconds it took</source>
        <translation>Jede an die Einheit gesendete Zeile mit ihrer Antwort und ihrer Dauer in Millisekunden</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>&amp;Read Again</source>
        <translation>&amp;Neu lesen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <location filename="../src/ui/records_dialog.cpp" line="+22"/>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Bench</source>
        <translation>Prüfplatz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Time (UTC)</source>
        <translation>Zeit (UTC)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Answer</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Reading the records of this bench...</source>
        <translation>Datensätze dieses Prüfplatzes werden gelesen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reading the records of the line&apos;s server...</source>
        <translation>Datensätze vom Server der Linie werden gelesen...</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Records of the line&apos;s server %1</source>
        <translation>Datensätze vom Server der Linie %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The line&apos;s server cannot be read: %1</source>
        <translation>Der Server der Linie kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Records of this bench, kept in %1</source>
        <translation>Datensätze dieses Prüfplatzes, gespeichert in %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No records can be read: %1</source>
        <translation>Es können keine Datensätze gelesen werden: %1</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>(no answer)</source>
        <translation>(keine Antwort)</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1 of %2 records shown</source>
        <translation>%1 von %2 Datensätzen gezeigt</translation>
    </message>
</context>
<context>
    <name>RecordsStatus</name>
    <message>
        <location filename="../src/ui/records_status.cpp" line="+44"/>
        <source>%1 not recorded</source>
        <translation>%1 nicht aufgezeichnet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The record of the unit %1 could not be stored: %2</source>
        <translation>Der Datensatz der Einheit %1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 record waiting</source>
        <translation>1 Datensatz wartet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 records waiting</source>
        <translation>%1 Datensätze warten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Records wait on this bench for the line&apos;s server.</source>
        <translation>Datensätze warten auf diesem Prüfplatz auf den Server der Linie.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Records wait on this bench for the line&apos;s server: %1</source>
        <translation>Datensätze warten auf diesem Prüfplatz auf den Server der Linie: %1</translation>
    </message>
</context>
<context>
    <name>ResultField</name>
    <message>
        <location filename="../src/ui/result_field.cpp" line="+65"/>
        <source>Result of the last exchange</source>
        <translation>Ergebnis des letzten Austauschs</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The values have changed since: this result is about the values sent then, not the values shown now.</source>
        <translation>Die Werte wurden seither geändert: dieses Ergebnis gilt für die damals gesendeten Werte, nicht für die jetzt angezeigten.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Out of date</source>
        <translation>Veraltet</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Failure</source>
        <translation>Fehlschlag</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Click to open the communication log</source>
        <translation>Klicken öffnet das Kommunikationsprotokoll</translation>
    </message>
</context>
<context>
    <name>Rs232</name>
    <message>
        <location filename="../src/devicelink/rs232.cpp" line="+47"/>
        <source>%1 is in use by another program</source>
        <translation>%1 wird von einem anderen Programm benutzt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 refuses the line settings: %2</source>
        <translation>%1 lehnt die Leitungseinstellungen ab: %2</translation>
    </message>
    <message>
        <location line="+198"/>
        <source>no serial device is assigned to %1</source>
        <translation>%1 ist kein serielles Gerät zugewiesen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>there is no port %1</source>
        <translation>es gibt keinen Port %1</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <location filename="../src/devicelink/settings_file.cpp" line="+39"/>
        <source>Its folder could not be made: %1.</source>
        <translation>Ihr Ordner konnte nicht angelegt werden: %1.</translation>
    </message>
</context>
<context>
    <name>TabForm1</name>
    <message>
        <location filename="../resources/tabform1.ui" line="+21"/>
        <source>Serial Interface</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Serial port</source>
        <translation>Serieller Port</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The COM name the configuration is sent through</source>
        <translation>Der COM-Name, über den die Konfiguration gesendet wird</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Chooses the serial device behind the selected COM name</source>
        <translation>Wählt das serielle Gerät hinter dem gewählten COM-Namen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Assign &amp;Device...</source>
        <translation>&amp;Gerät zuweisen...</translation>
    </message>
</context>
<context>
    <name>TabForm2</name>
    <message>
        <location filename="../resources/tabform2.ui" line="+11"/>
        <source>Comparator 1 (+/- 100%)</source>
        <translation>Komparator 1 (+/- 100%)</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+44"/>
        <source>Upper threshold:</source>
        <translation>Oberer Schwellwert:</translation>
    </message>
    <message>
        <location line="-39"/>
        <source>Comparator 1 upper threshold in %</source>
        <translation>Komparator 1, oberer Schwellwert in %</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+18"/>
        <location line="+26"/>
        <location line="+18"/>
        <source>in %</source>
        <translation>in %</translation>
    </message>
    <message>
        <location line="-56"/>
        <location line="+44"/>
        <source>Lower threshold:</source>
        <translation>Unterer Schwellwert:</translation>
    </message>
    <message>
        <location line="-39"/>
        <source>Comparator 1 lower threshold in %</source>
        <translation>Komparator 1, unterer Schwellwert in %</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Comparator 2 (+/- 100%)</source>
        <translation>Komparator 2 (+/- 100%)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Comparator 2 upper threshold in %</source>
        <translation>Komparator 2, oberer Schwellwert in %</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Comparator 2 lower threshold in %</source>
        <translation>Komparator 2, unterer Schwellwert in %</translation>
    </message>
</context>
<context>
    <name>TabForm3</name>
    <message>
        <location filename="../resources/tabform3.ui" line="+13"/>
        <source>Receiver Adjustments</source>
        <translation>Empfängerabgleich</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Raise receiver offset</source>
        <translation>Empfänger-Offset erhöhen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Adds one to the receiver offset and sends it to the Quorix</source>
        <translation>Erhöht den Empfänger-Offset um eins und sendet ihn an den Quorix</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Receiver offset</source>
        <translation>Empfänger-Offset</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Lower receiver offset</source>
        <translation>Empfänger-Offset verringern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Takes one from the receiver offset and sends it to the Quorix</source>
        <translation>Verringert den Empfänger-Offset um eins und sendet ihn an den Quorix</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Enable receiver offset trimming</source>
        <translation>Abgleich des Empfänger-Offsets aktivieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Switching on sends the receiver offset shown and lets the arrows change it</source>
        <translation>Einschalten sendet den angezeigten Empfänger-Offset und lässt die Pfeile ihn ändern</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+46"/>
        <source>Enable</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <location line="-33"/>
        <source>Transmitter Adjustments</source>
        <translation>Senderabgleich</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Raise transmitter offset</source>
        <translation>Sender-Offset erhöhen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Adds one to the transmitter offset and sends it to the Quorix</source>
        <translation>Erhöht den Sender-Offset um eins und sendet ihn an den Quorix</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Transmitter offset</source>
        <translation>Sender-Offset</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Lower transmitter offset</source>
        <translation>Sender-Offset verringern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Takes one from the transmitter offset and sends it to the Quorix</source>
        <translation>Verringert den Sender-Offset um eins und sendet ihn an den Quorix</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Enable transmitter offset trimming</source>
        <translation>Abgleich des Sender-Offsets aktivieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Switching on sends the transmitter offset shown and lets the arrows change it</source>
        <translation>Einschalten sendet den angezeigten Sender-Offset und lässt die Pfeile ihn ändern</translation>
    </message>
</context>
<context>
    <name>TabForm4</name>
    <message>
        <location filename="../resources/tabform4.ui" line="+13"/>
        <source>Quorix Error Handling</source>
        <translation>Quorix-Fehlerbehandlung</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Enable error handling</source>
        <translation>Fehlerbehandlung einschalten</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Activate error storage</source>
        <translation>Fehlerspeicher aktivieren</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Remove errors every</source>
        <translation>Fehler löschen alle</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Error removal cycle in seconds</source>
        <translation>Fehlerlöschzyklus in Sekunden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>sec</source>
        <translation>Sek.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Delete Errors Once</source>
        <translation>Fehler einmal löschen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Sends the Quorix the command that removes its stored errors once</source>
        <translation>Sendet dem Quorix den Befehl, der seine gespeicherten Fehler einmal löscht</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/ui/tabform4.cpp" line="+49"/>
        <source>Remove errors</source>
        <translation>Fehler löschen</translation>
    </message>
    <message>
        <location filename="../src/ui/tabform4.cpp" line="-20"/>
        <source>Quorix Fehler löschen</source>
        <translation>Quorix Fehler löschen</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <location filename="../src/config/transfer.cpp" line="+22"/>
        <source>Quorix Error</source>
        <translation>Quorix-Fehler</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The upper threshold of comparator %1. has to be between -100.0 and 100.0.<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Der obere Schwellwert von Komparator %1 muss zwischen -100.0 und 100.0 liegen.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The lower threshold of comparator %1. has to be between -100.0 and 100.0.<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Der untere Schwellwert von Komparator %1 muss zwischen -100.0 und 100.0 liegen.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The upper threshold must be greater than the lower threshold (Comparator %1).<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Der obere Schwellwert muss größer sein als der untere (Komparator %1).<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Send threshold %1</source>
        <translation>Sende Schwellwert %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Send error handling %1</source>
        <translation>Sende Fehlerbehandlung %1</translation>
    </message>
</context>
<context>
    <name>UsageGuide</name>
    <message>
        <location filename="../src/ui/usage_guide.cpp" line="+52"/>
        <source>Using the Quorix Tool</source>
        <translation>Bedienung des Quorix-Programms</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>using-the-tool.md</source>
        <extracomment>The file of the user&apos;s guide in this language, built into the program.</extracomment>
        <translation>using-the-tool.de.md</translation>
    </message>
</context>
<context>
    <name>ValueText</name>
    <message>
        <location filename="../src/config/value_text.cpp" line="+114"/>
        <source>Use a decimal point: %1</source>
        <translation>Verwenden Sie einen Dezimalpunkt: %1</translation>
    </message>
</context>
<context>
    <name>YieldChart</name>
    <message>
        <location filename="../src/ui/yield_chart.cpp" line="+46"/>
        <source>MM-dd</source>
        <comment>a day under its bar</comment>
        <translation>dd.MM.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Units per UTC day</source>
        <translation>Einheiten pro Tag (UTC)</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>%1: %2 done, %3 refused, %4 failed</source>
        <translation>%1: %2 erledigt, %3 abgelehnt, %4 fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+46"/>
        <source>No units</source>
        <translation>Keine Einheiten</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Refused</source>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>days in UTC</source>
        <translation>Tage in UTC</translation>
    </message>
</context>
</TS>
