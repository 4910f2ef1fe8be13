# Sourced by the .ci scripts that run wine. wine_user_setup <dir> makes
# <dir> the home and the wine prefix's parent of every wine run and sets
# as_user to the words that start a command in it: as root, as a user of its
# own that owns <dir>, since root ignores the read-only bit that a test
# relies on and wine wants its prefix owned by the user who runs it.
wine_user_setup() {
  export HOME=$1 WINEPREFIX=$1/prefix WINEDEBUG=-all
  as_user=()
  [ "$(id -u)" -eq 0 ] || return 0
  local user=kormelt-wine
  id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  chown -R "$user" "$1"
  chmod 755 "$1"
  as_user=(runuser -u "$user" -- env HOME="$HOME" WINEPREFIX="$WINEPREFIX" WINEDEBUG="$WINEDEBUG")
}
