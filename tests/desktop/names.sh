# SPDX-License-Identifier: GPL-3.0-or-later
# Window captions and control names that the desktop tests look for, in one
# place, so that a renamed window or control is changed here only.
# shellcheck shell=bash disable=SC2034

# Captions (the window titles the window manager shows).
VELMORA_MAIN_TITLE='Velmora'
VELMORA_BATCH_TITLE='Multiple File Browser'
VELMORA_FRAME_TITLE='Frame Setting'
VELMORA_OTHER_TITLE='Other Setting'
VELMORA_BATCH_SETTINGS_TITLE='Multiple Mode Settings'
VELMORA_ABOUT_TITLE='Version information'
VELMORA_FOLDER_CHOOSER_TITLE='Select a folder.'
VELMORA_OPEN_TITLE='Open'
VELMORA_BATCH_DONE_TITLE='Rewriting: OK'
VELMORA_BATCH_STOPPED_TITLE='Canceled'
VELMORA_BATCH_BUSY_PREFIX='Rewriting: '

# The main window's title with file $1 open, and with changes to it not saved.
velmora_file_title() {
  printf '%s - %s' "$1" "$VELMORA_MAIN_TITLE"
}
velmora_changed_title() {
  printf '%s* - %s' "$1" "$VELMORA_MAIN_TITLE"
}

# The message dialogs' captions that do not depend on a file name.
VELMORA_SAVE_FAIL_TITLE='Rewriting Failure'

# Message texts a test reads from a dialog.
VELMORA_CANNOT_OPEN_TEXT='Cannot Open this File.'

# Accessible names of the main window's path field and four flag lists, in
# their order on screen.
VELMORA_PATH_NAME='Path'
VELMORA_FLAG_LIST_NAMES=('Private' 'Original' 'Copyrighted' 'Emphasis')

# Keys of the main window's commands and of the batch window's buttons.
VELMORA_KEY_OPEN='ctrl+o'
VELMORA_KEY_SAVE='ctrl+s'
VELMORA_KEY_MULTIPLE='ctrl+m'
VELMORA_KEY_EXIT='ctrl+x'
VELMORA_KEY_FRAME='ctrl+r'
VELMORA_KEY_OTHER='ctrl+t'
VELMORA_KEY_BATCH_SETTINGS='alt+s'
VELMORA_KEY_BATCH_FOLDER='alt+f'
VELMORA_KEY_BATCH_REWRITE='alt+r'

# The Font command's dialog and its key.
VELMORA_FONT_TITLE='Font'
VELMORA_KEY_FONT='ctrl+f'
