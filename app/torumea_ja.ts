<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>command_line</name>
    <message>
        <source>%1 See %2 --help.</source>
        <translation>%1詳しくは %2 --help をご覧ください。</translation>
    </message>
    <message>
        <source>the folder &apos;%1&apos; does not exist.</source>
        <translation>フォルダー「%1」はありません。</translation>
    </message>
    <message>
        <source>the folder &apos;%1&apos; cannot be used: %2.</source>
        <translation>フォルダー「%1」を使用できません（%2）。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a folder.</source>
        <translation>「%1」はフォルダーではありません。</translation>
    </message>
    <message>
        <source>the current folder cannot be found: %1.</source>
        <translation>現在のフォルダーが見つかりません（%1）。</translation>
    </message>
    <message>
        <source>the current folder cannot be used: %1.</source>
        <translation>現在のフォルダーを使用できません（%1）。</translation>
    </message>
    <message>
        <source>%1 %2: %3.
The ledger is k_cash.dat in FOLDER, or in the current folder when no FOLDER is given.</source>
        <translation>%1 %2: %3。
台帳はフォルダーの中の k_cash.dat です。フォルダーを指定しないときは、現在のフォルダーの k_cash.dat を使います。</translation>
    </message>
    <message>
        <source>Shows this help and exits.</source>
        <translation>このヘルプを表示して終了します。</translation>
    </message>
    <message>
        <source>Shows the version and exits.</source>
        <translation>バージョンを表示して終了します。</translation>
    </message>
    <message>
        <source>FOLDER</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>The folder that holds the ledger k_cash.dat.</source>
        <translation>台帳 k_cash.dat のあるフォルダー。</translation>
    </message>
    <message>
        <source>[FOLDER]</source>
        <translation>[フォルダー]</translation>
    </message>
    <message>
        <source>Usage: %1 [options] [FOLDER]</source>
        <translation>使い方: %1 [オプション] [フォルダー]</translation>
    </message>
    <message>
        <source>one FOLDER at most, not %1.</source>
        <translation>フォルダーは 1 つまでです（%1 つ指定されました）。</translation>
    </message>
    <message>
        <source>Commission, tax and break-even calculator for share trades</source>
        <translation>株式売買の手数料・譲渡税・損益分岐点の計算</translation>
    </message>
</context>
<context>
    <name>start_up_messages</name>
    <message>
        <source>%1: no display to show the window on: DISPLAY is not set.</source>
        <translation>%1: ウィンドウを表示する画面がありません（DISPLAY が設定されていません）。</translation>
    </message>
    <message>
        <source>%1: the display &apos;%2&apos; cannot be opened.</source>
        <translation>%1: 画面「%2」を開けません。</translation>
    </message>
    <message>
        <source>%1: the Wayland display cannot be opened.</source>
        <translation>%1: Wayland の画面を開けません。</translation>
    </message>
    <message>
        <source>%1: the window system &apos;%2&apos; is not available.</source>
        <translation>%1: ウィンドウシステム「%2」は使えません。</translation>
    </message>
</context>
</TS>
