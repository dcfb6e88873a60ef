<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>TForm1</name>
    <message>
        <source>Open FLV file...</source>
        <extracomment>The button that opens the open dialog, before a movie plays</extracomment>
        <translation>Открыть файл FLV…</translation>
    </message>
    <message>
        <source>Only one file on this computer can be opened at a time.</source>
        <extracomment>Files dropped on the window: several, or one from the network.</extracomment>
        <translation>За один раз можно открыть только один файл с этого компьютера.</translation>
    </message>
    <message>
        <source>Install Flash ActiveX 10.</source>
        <extracomment>The message at start when the player runtime is missing or too old; the installer starts once it is closed.</extracomment>
        <translation>Установите Flash ActiveX 10.</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <extracomment>The Open button&apos;s shortcut, written as Qt writes keys (Ctrl, Shift, Alt): Ctrl+O unless the desktops of your language open files with another key</extracomment>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open an FLV file (%1)</source>
        <extracomment>The Open button&apos;s tooltip; %1 is the button&apos;s shortcut, Ctrl+O.</extracomment>
        <translation>Открыть файл FLV (%1)</translation>
    </message>
</context>
<context>
    <name>platform::Application</name>
    <message>
        <source>Unknown error</source>
        <extracomment>The message of a failure that says nothing of itself.</extracomment>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>platform::ControlHost</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Class not registered</source>
        <extracomment>The player control cannot be made: no module is registered for its class.</extracomment>
        <translation>Класс не зарегистрирован</translation>
    </message>
    <message>
        <source>The control module could not create the object</source>
        <translation>Модулю элемента управления не удалось создать объект</translation>
    </message>
</context>
<context>
    <name>runtime::AccessibleBar</name>
    <message>
        <source>%1 of %2</source>
        <extracomment>The position slider&apos;s value as a screen reader reads it: the time played of the movie&apos;s length, &quot;0:05 of 0:30&quot;.</extracomment>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>%1 %</source>
        <extracomment>The volume slider&apos;s value as a screen reader reads it, from 0 to 100.</extracomment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Position</source>
        <extracomment>The seek slider&apos;s name for a screen reader.</extracomment>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <extracomment>The full-screen button&apos;s name for a screen reader, in full screen.</extracomment>
        <translation>Выйти из полноэкранного режима</translation>
    </message>
    <message>
        <source>Full screen</source>
        <extracomment>The full-screen button&apos;s name for a screen reader.</extracomment>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>Volume</source>
        <extracomment>The volume slider&apos;s name for a screen reader.</extracomment>
        <translation>Громкость</translation>
    </message>
    <message>
        <source>Speed</source>
        <extracomment>The playback speed&apos;s slider for a screen reader; the bar shows the speed only while it is not the movie&apos;s own.</extracomment>
        <translation>Скорость</translation>
    </message>
</context>
<context>
    <name>runtime::AvInput</name>
    <message>
        <source>there is not enough memory</source>
        <extracomment>Why a file cannot be read, after &quot;Cannot read the file:&quot;.</extracomment>
        <translation>недостаточно памяти</translation>
    </message>
    <message>
        <source>it is neither an FLV nor an MP4 file</source>
        <extracomment>Why a file cannot be read, after &quot;Cannot read the file:&quot;.</extracomment>
        <translation>это не файл FLV и не MP4</translation>
    </message>
    <message>
        <source>reading it took too long</source>
        <extracomment>Why a file cannot be read, after &quot;Cannot read the file:&quot;.</extracomment>
        <translation>чтение заняло слишком много времени</translation>
    </message>
</context>
<context>
    <name>runtime::ControlBar</name>
    <message>
        <source>Leave full screen (Esc)</source>
        <extracomment>The full-screen button&apos;s tip in full screen; Esc is the key that leaves it too.</extracomment>
        <translation>Выйти из полноэкранного режима (Esc)</translation>
    </message>
    <message>
        <source>Full screen</source>
        <extracomment>The full-screen button&apos;s tip: a click fills the screen.</extracomment>
        <translation>Во весь экран</translation>
    </message>
</context>
<context>
    <name>runtime::DBusScreenSaver</name>
    <message>
        <source>Playing a movie</source>
        <extracomment>Why the screen is kept awake, where the desktop lists what keeps it awake.</extracomment>
        <translation>Воспроизводится фильм</translation>
    </message>
</context>
<context>
    <name>runtime::Engine</name>
    <message>
        <source>the file was changed while it played.</source>
        <extracomment>Why a video stopped; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>файл был изменён во время воспроизведения.</translation>
    </message>
    <message>
        <source>its pictures cannot be drawn.</source>
        <extracomment>Why a video stopped; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>его изображение невозможно отобразить.</translation>
    </message>
    <message>
        <source>it is not a video the player can read (%1).</source>
        <extracomment>Why a video cannot be played; follows &quot;Cannot play &quot;name&quot;: &quot;. %1 is the engine&apos;s own words.</extracomment>
        <translation>это не видео, которое может прочитать проигрыватель (%1).</translation>
    </message>
    <message>
        <source>it is not a video file.</source>
        <extracomment>Why a file cannot be played; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>это не видеофайл.</translation>
    </message>
    <message>
        <source>the engine could not be created</source>
        <extracomment>Follows &quot;The video engine could not start&quot;, in parentheses.</extracomment>
        <translation>не удалось создать движок</translation>
    </message>
    <message>
        <source>the engine has no picture to give (%1).</source>
        <extracomment>Why a picture cannot be saved; %1 is the engine&apos;s own word for it.</extracomment>
        <translation>у движка нет изображения (%1).</translation>
    </message>
    <message>
        <source>the engine gave a picture it cannot read.</source>
        <extracomment>Why a picture cannot be saved.</extracomment>
        <translation>движок выдал изображение, которое не удаётся прочитать.</translation>
    </message>
    <message>
        <source>there is no memory for it.</source>
        <extracomment>Why a picture cannot be saved.</extracomment>
        <translation>недостаточно памяти.</translation>
    </message>
</context>
<context>
    <name>runtime::FileInfo</name>
    <message>
        <source>%1 (%2 bytes)</source>
        <extracomment>The file&apos;s size: %1 in kB or MB, %2 the exact number of bytes.</extracomment>
        <translation>%1 (%2 байт)</translation>
    </message>
    <message>
        <source>%1 kb/s</source>
        <extracomment>A bit rate in kilobits a second.</extracomment>
        <translation>%1 кбит/с</translation>
    </message>
    <message>
        <source>Video: %1</source>
        <extracomment>The heading of a video stream; %1 is its codec&apos;s name, as FFmpeg gives it.</extracomment>
        <translation>Видео: %1</translation>
    </message>
    <message>
        <source>Size: %1 × %2</source>
        <extracomment>A video&apos;s picture size in pixels: %1 wide, %2 high.</extracomment>
        <translation>Размер: %1 × %2</translation>
    </message>
    <message>
        <source>Frame rate: %1 fps</source>
        <extracomment>Frames a second.</extracomment>
        <translation>Частота кадров: %1 к/с</translation>
    </message>
    <message>
        <source>Audio: %1</source>
        <extracomment>The heading of a sound stream; %1 is its codec&apos;s name, as FFmpeg gives it.</extracomment>
        <translation>Звук: %1</translation>
    </message>
    <message>
        <source>Sample rate: %1 Hz</source>
        <translation>Частота дискретизации: %1 Гц</translation>
    </message>
    <message>
        <source>Channels: %1</source>
        <extracomment>How many sound channels the stream has.</extracomment>
        <translation>Каналы: %1</translation>
    </message>
    <message>
        <source>Channels: %1 (%2)</source>
        <extracomment>How many sound channels the stream has, and their layout as FFmpeg names it (&quot;mono&quot;, &quot;stereo&quot;, &quot;5.1&quot;).</extracomment>
        <translation>Каналы: %1 (%2)</translation>
    </message>
    <message>
        <source>Data: %1</source>
        <extracomment>The heading of a stream that is neither pictures nor sound.</extracomment>
        <translation>Данные: %1</translation>
    </message>
    <message>
        <source>Bit rate: %1</source>
        <extracomment>A stream&apos;s bit rate; %1 is in kb/s.
----------
The whole file&apos;s bit rate; %1 is in kb/s.</extracomment>
        <translation>Битрейт: %1</translation>
    </message>
    <message>
        <source>The file carries no metadata (onMetaData).</source>
        <extracomment>onMetaData is the name of the FLV format&apos;s metadata, and stays as it is.</extracomment>
        <translation>В файле нет метаданных (onMetaData).</translation>
    </message>
    <message>
        <source>Metadata (onMetaData):</source>
        <extracomment>The heading of what an FLV file says of itself; onMetaData is the name of the FLV format&apos;s metadata, and stays as it is.</extracomment>
        <translation>Метаданные (onMetaData):</translation>
    </message>
    <message>
        <source>Written by: %1 (%2)</source>
        <extracomment>The tool that wrote the file; %1 is its name, %2 the metadata&apos;s key it is under.</extracomment>
        <translation>Записан программой: %1 (%2)</translation>
    </message>
    <message>
        <source>Created: %1 (%2)</source>
        <extracomment>When the file was made, as the file writes it; %2 is the metadata&apos;s key.</extracomment>
        <translation>Создан: %1 (%2)</translation>
    </message>
    <message>
        <source>Keyframe index: none</source>
        <extracomment>The file lists no keyframes for players to seek by.</extracomment>
        <translation>Индекс ключевых кадров: нет</translation>
    </message>
    <message>
        <source>Keyframe index: empty</source>
        <extracomment>The file&apos;s list of keyframes is there, with nothing in it.</extracomment>
        <translation>Индекс ключевых кадров: пуст</translation>
    </message>
    <message>
        <source>Keyframe index: %1 keyframes, from %2 to %3</source>
        <extracomment>The file&apos;s list of keyframes for players to seek by: %1 how many, %2 the time of the first and %3 of the last (as 0:05).</extracomment>
        <translation>Индекс ключевых кадров: %1, от %2 до %3</translation>
    </message>
    <message>
        <source>The rest cannot be read: %1</source>
        <extracomment>After what could be read of the metadata; %1 says why the rest could not be.</extracomment>
        <translation>Остальное прочитать не удаётся: %1</translation>
    </message>
    <message>
        <source>File: %1</source>
        <extracomment>The first line of the file info window; %1 is the file&apos;s name.</extracomment>
        <translation>Файл: %1</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <extracomment>The file&apos;s size on the disk.</extracomment>
        <translation>Размер: %1</translation>
    </message>
    <message>
        <source>The file is cut short: it holds %1 of the %2 bytes its metadata declares.</source>
        <extracomment>%1 is the file&apos;s size in bytes, %2 the size its metadata says it has.</extracomment>
        <translation>Файл обрезан: в нём %1 из %2 байт, указанных в его метаданных.</translation>
    </message>
    <message>
        <source>Cannot read the file: %1</source>
        <extracomment>%1 says why, as &quot;the file does not exist.&quot;.</extracomment>
        <translation>Не удаётся прочитать файл: %1</translation>
    </message>
    <message>
        <source>Container: %1</source>
        <extracomment>The file&apos;s format; %1 is its name, as FFmpeg gives it.</extracomment>
        <translation>Контейнер: %1</translation>
    </message>
    <message>
        <source>Duration: %1 (%2 s)</source>
        <extracomment>How long the movie lasts: %1 as the bar shows it (0:30), %2 in seconds.</extracomment>
        <translation>Длительность: %1 (%2 с)</translation>
    </message>
    <message>
        <source>Tags:</source>
        <extracomment>The heading of the tags an MP4 file carries (its title, the tool that wrote it).</extracomment>
        <translation>Теги:</translation>
    </message>
</context>
<context>
    <name>runtime::FileInfoWindow</name>
    <message>
        <source>File Information</source>
        <extracomment>The title of the window that tells what the playing file is.</extracomment>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>File information</source>
        <extracomment>What a screen reader calls the window&apos;s text.</extracomment>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <extracomment>The button that copies the window&apos;s text; &amp; marks its key (Alt+C).</extracomment>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>Copy all of the text</source>
        <extracomment>The Copy button&apos;s tip.</extracomment>
        <translation>Копировать весь текст</translation>
    </message>
    <message>
        <source>File Information: %1</source>
        <extracomment>The window&apos;s title; %1 is the file&apos;s name.</extracomment>
        <translation>Сведения о файле: %1</translation>
    </message>
    <message>
        <source>Reading “%1”…</source>
        <extracomment>The window&apos;s text while the file is being read; %1 is the file&apos;s name.</extracomment>
        <translation>Чтение «%1»…</translation>
    </message>
</context>
<context>
    <name>runtime::FlvMetadata</name>
    <message>
        <source>the metadata is cut short</source>
        <extracomment>Why the rest of an FLV file&apos;s metadata cannot be read, after &quot;The rest cannot be read:&quot;.</extracomment>
        <translation>метаданные обрезаны</translation>
    </message>
    <message>
        <source>the metadata holds a value of a kind the player does not read (%1)</source>
        <extracomment>Why the rest of an FLV file&apos;s metadata cannot be read, after &quot;The rest cannot be read:&quot;.</extracomment>
        <translation>в метаданных есть значение такого типа, которого проигрыватель не читает (%1)</translation>
    </message>
    <message>
        <source>the metadata nests deeper than the player reads</source>
        <extracomment>Why the rest of an FLV file&apos;s metadata cannot be read, after &quot;The rest cannot be read:&quot;.</extracomment>
        <translation>метаданные вложены глубже, чем читает проигрыватель</translation>
    </message>
    <message>
        <source>the keyframe index is not one the player reads</source>
        <extracomment>Why the rest of an FLV file&apos;s metadata cannot be read, after &quot;The rest cannot be read:&quot;.</extracomment>
        <translation>проигрыватель не читает такой индекс ключевых кадров</translation>
    </message>
    <message>
        <source>the metadata is not a list of keys and values</source>
        <extracomment>Why the rest of an FLV file&apos;s metadata cannot be read, after &quot;The rest cannot be read:&quot;.</extracomment>
        <translation>метаданные не являются списком ключей и значений</translation>
    </message>
    <message>
        <source>the metadata is larger than the player reads</source>
        <extracomment>Why the rest of an FLV file&apos;s metadata cannot be read, after &quot;The rest cannot be read:&quot;.</extracomment>
        <translation>метаданные больше, чем читает проигрыватель</translation>
    </message>
</context>
<context>
    <name>runtime::KeyTable</name>
    <message>
        <source>Page Up</source>
        <extracomment>A key&apos;s name, in the tips and the menu, as keyboards label it.</extracomment>
        <translation>Page Up</translation>
    </message>
    <message>
        <source>Page Down</source>
        <extracomment>A key&apos;s name, in the tips and the menu, as keyboards label it.</extracomment>
        <translation>Page Down</translation>
    </message>
    <message>
        <source>Media Play/Pause</source>
        <extracomment>A key&apos;s name: the keyboard&apos;s media key that plays and pauses.</extracomment>
        <translation>Воспроизведение/пауза</translation>
    </message>
    <message>
        <source>Play</source>
        <extracomment>The play/pause button&apos;s tip and name, and the menu&apos;s item, while the movie does not play: a click plays it.</extracomment>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Pause</source>
        <extracomment>The play/pause button&apos;s tip and name, and the menu&apos;s item, while the movie plays: a click pauses it.</extracomment>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Rewind</source>
        <extracomment>The menu&apos;s item that takes the movie back to its start.</extracomment>
        <translation>В начало</translation>
    </message>
    <message>
        <source>Volume: %1 %</source>
        <extracomment>The volume slider&apos;s tip; %1 is the volume, from 0 to 100.</extracomment>
        <translation>Громкость: %1%</translation>
    </message>
    <message>
        <source>Mute</source>
        <extracomment>The mute button&apos;s name for a screen reader, its tip while the sound is on (a click turns it off), and the menu&apos;s check box, checked while the sound is off.</extracomment>
        <translation>Выключить звук</translation>
    </message>
    <message>
        <source>Unmute</source>
        <extracomment>The mute button&apos;s tip while the sound is off: a click turns it back on.</extracomment>
        <translation>Включить звук</translation>
    </message>
    <message>
        <source>Next frame</source>
        <extracomment>The menu&apos;s item that shows the next frame of the movie, paused.</extracomment>
        <translation>Следующий кадр</translation>
    </message>
    <message>
        <source>Previous frame</source>
        <extracomment>The menu&apos;s item that shows the frame before, paused.</extracomment>
        <translation>Предыдущий кадр</translation>
    </message>
    <message>
        <source>Save the picture</source>
        <extracomment>The menu&apos;s item that saves the picture shown as an image file.</extracomment>
        <translation>Сохранить кадр</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <extracomment>The tip of the bar&apos;s speed; %1 is the playback speed, as &quot;1.5×&quot;.</extracomment>
        <translation>Скорость: %1</translation>
    </message>
    <message>
        <source>Slower</source>
        <extracomment>The menu&apos;s item that plays the movie slower.</extracomment>
        <translation>Медленнее</translation>
    </message>
    <message>
        <source>Faster</source>
        <extracomment>The menu&apos;s item that plays the movie faster.</extracomment>
        <translation>Быстрее</translation>
    </message>
    <message>
        <source>Normal speed</source>
        <extracomment>The menu&apos;s item that plays the movie at its own speed again.</extracomment>
        <translation>Обычная скорость</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>The menu&apos;s item that closes the window and so ends the program.</extracomment>
        <translation>Выход</translation>
    </message>
    <message>
        <source>File Information…</source>
        <extracomment>The menu&apos;s item that opens a window telling what the playing file is: its streams, codecs and metadata.</extracomment>
        <translation>Сведения о файле…</translation>
    </message>
</context>
<context>
    <name>runtime::MoviePlayer</name>
    <message>
        <source>Cannot load the player movie &quot;%1&quot;: only local files can be loaded.</source>
        <extracomment>A message over the video area; %1 is the player movie&apos;s URL.</extracomment>
        <translation>Не удаётся загрузить фильм проигрывателя «%1»: загружать можно только локальные файлы.</translation>
    </message>
    <message>
        <source>Cannot load the player movie &quot;%1&quot;: %2</source>
        <extracomment>%1 is the player movie&apos;s name, %2 why it cannot be read (&quot;it is damaged (line 3).&quot;).</extracomment>
        <translation>Не удаётся загрузить фильм проигрывателя «%1»: %2</translation>
    </message>
    <message>
        <source>No video was given to play.</source>
        <extracomment>The player URL names no video.</extracomment>
        <translation>Не указано видео для воспроизведения.</translation>
    </message>
    <message>
        <source>Cannot play &quot;%1&quot;: only local files can be played.</source>
        <extracomment>%1 is the video&apos;s URL.</extracomment>
        <translation>Не удаётся воспроизвести «%1»: воспроизводить можно только локальные файлы.</translation>
    </message>
    <message>
        <source>Cannot play &quot;%1&quot;: %2</source>
        <extracomment>%1 is the video&apos;s name, %2 why it cannot be played: &quot;the file does not exist.&quot;, &quot;it is not a video file.&quot;, ...</extracomment>
        <translation>Не удаётся воспроизвести «%1»: %2</translation>
    </message>
    <message>
        <source>The video engine could not start (%1).</source>
        <extracomment>%1 is why: &quot;the engine could not be created&quot;, or the engine&apos;s own words.</extracomment>
        <translation>Не удалось запустить видеодвижок (%1).</translation>
    </message>
    <message>
        <source>Cannot play &quot;%1&quot;: %2.</source>
        <extracomment>%1 is the video&apos;s name, %2 the engine&apos;s own words for why it refused it.</extracomment>
        <translation>Не удаётся воспроизвести «%1»: %2.</translation>
    </message>
    <message>
        <source>Loading &quot;%1&quot;…</source>
        <extracomment>Over the video area until the first picture; %1 is the video&apos;s name.</extracomment>
        <translation>Загрузка «%1»…</translation>
    </message>
    <message>
        <source>Cannot save the picture: %1</source>
        <extracomment>A notice over the picture; %1 says why, as &quot;the folder ... cannot be written.&quot;.</extracomment>
        <translation>Не удаётся сохранить кадр: %1</translation>
    </message>
    <message>
        <source>Picture saved as &quot;%1&quot; in %2</source>
        <extracomment>A notice over the picture; %1 is the picture file&apos;s name, %2 its folder.</extracomment>
        <translation>Кадр сохранён как «%1» в %2</translation>
    </message>
    <message>
        <source>The file is incomplete: it ends at %1 of the %2 it says it lasts.</source>
        <extracomment>A notice over the picture of a file cut short (an interrupted download); %1 is the time its data ends at, %2 the length the file states, as &quot;0:09&quot; and &quot;0:30&quot;.</extracomment>
        <translation>Файл неполный: он заканчивается на %1 из заявленных %2.</translation>
    </message>
</context>
<context>
    <name>runtime::PlayerMenu</name>
    <message>
        <source>About Kestrow Player %1</source>
        <extracomment>The menu&apos;s item that opens the About box; %1 is the runtime&apos;s version.</extracomment>
        <translation>О Kestrow Player %1</translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 3 or later (%1).</source>
        <extracomment>The About box&apos;s last line; %1 is the licence&apos;s SPDX name, GPL-3.0-or-later.</extracomment>
        <translation>Свободное программное обеспечение под лицензией GNU General Public License версии 3 или более поздней (%1).</translation>
    </message>
    <message>
        <source>About Kestrow Player</source>
        <extracomment>The About box&apos;s title.</extracomment>
        <translation>О Kestrow Player</translation>
    </message>
    <message>
        <source>Kestrow Player %1
The video player runtime of Kestrow.</source>
        <extracomment>The About box&apos;s text; %1 is the runtime&apos;s version.</extracomment>
        <translation>Kestrow Player %1
Компонент Kestrow для воспроизведения видео.</translation>
    </message>
</context>
<context>
    <name>runtime::PlayerMovie</name>
    <message>
        <source>it is not a Kestrow player movie.</source>
        <extracomment>Why the player movie cannot be loaded; follows &quot;Cannot load the player movie &quot;name&quot;: &quot;.</extracomment>
        <translation>это не фильм проигрывателя Kestrow.</translation>
    </message>
    <message>
        <source>it is damaged (line %1).</source>
        <extracomment>Why the player movie cannot be loaded; %1 is the number of the line at fault.</extracomment>
        <translation>он повреждён (строка %1).</translation>
    </message>
</context>
<context>
    <name>runtime::RegularFile</name>
    <message>
        <source>the file does not exist.</source>
        <extracomment>Why a file cannot be opened; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>файл не существует.</translation>
    </message>
    <message>
        <source>the file cannot be read (permission denied).</source>
        <extracomment>Why a file cannot be opened; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>файл невозможно прочитать (доступ запрещён).</translation>
    </message>
    <message>
        <source>the file cannot be opened (%1).</source>
        <extracomment>Why a file cannot be opened; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>файл невозможно открыть (%1).</translation>
    </message>
    <message>
        <source>it is a folder, not a file.</source>
        <extracomment>Why a file cannot be opened; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>это папка, а не файл.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <extracomment>Why a file cannot be opened; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>это не обычный файл.</translation>
    </message>
    <message>
        <source>the file cannot be opened.</source>
        <extracomment>Why a file cannot be opened; follows &quot;Cannot play &quot;name&quot;: &quot;.</extracomment>
        <translation>файл невозможно открыть.</translation>
    </message>
</context>
<context>
    <name>runtime::SoundOutput</name>
    <message>
        <source>No sound: no sound device could be opened.</source>
        <extracomment>The mute button&apos;s and the volume slider&apos;s tip, and what a screen reader says of them, when no sound can be heard; the sound outputs tried and their failures follow.</extracomment>
        <translation>Нет звука: не удалось открыть ни одно звуковое устройство.</translation>
    </message>
</context>
<context>
    <name>runtime::StillSaver</name>
    <message>
        <source>it cannot be made a PNG picture (%1).</source>
        <translation>не удаётся записать его как изображение PNG (%1).</translation>
    </message>
    <message>
        <source>there is no Pictures folder.</source>
        <translation>нет папки «Изображения».</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made.</source>
        <translation>не удаётся создать папку %1.</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written (%2).</source>
        <translation>запись в папку %1 невозможна (%2).</translation>
    </message>
    <message>
        <source>it cannot be written in %1 (%2).</source>
        <translation>не удаётся записать его в %1 (%2).</translation>
    </message>
    <message>
        <source>the folder %1 holds too many of its name.</source>
        <translation>в папке %1 уже слишком много кадров с таким именем.</translation>
    </message>
</context>
</TS>
