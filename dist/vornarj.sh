# vornarj for bash and zsh: runs the menu program and then changes into the
# directory it ended in (item 7 ends in the extract directory). Source it
# from ~/.bashrc or ~/.zshrc:
#     . /usr/share/vornarj/vornarj.sh
vornarj() {
    local vornarj_pwd_file vornarj_dir vornarj_status
    vornarj_pwd_file=$(mktemp "${TMPDIR:-/tmp}/vornarj.XXXXXX") || return
    command vornarj -P "$vornarj_pwd_file" "$@"
    vornarj_status=$?
    vornarj_dir=$(cat -- "$vornarj_pwd_file" 2>/dev/null)
    rm -f -- "$vornarj_pwd_file"
    if [ -n "$vornarj_dir" ] && [ -d "$vornarj_dir" ] && [ "$vornarj_dir" != "$PWD" ]; then
        cd -- "$vornarj_dir" || true
    fi
    return "$vornarj_status"
}
