# bash completion for quenzar: its options, the export formats and palettes, and files, directories or
# programs where an option takes one. Installed as completions/quenzar, loaded on first use.

_quenzar() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  # Bash splits "--format=gi" at the '=' into "--format" "=" "gi".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD-2]}
  fi
  COMPREPLY=()
  case $prev in
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'bmp tga gif png' -- "$cur")
      return ;;
    --palette)
      mapfile -t COMPREPLY < <(compgen -W 'popularity quality' -- "$cur")
      return ;;
    --screen)
      mapfile -t COMPREPLY < <(compgen -W '640x480x8 640x480x24 800x600x8 800x600x24 1024x768x24' -- "$cur")
      return ;;
    --out)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    --convert)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    --command | --final)
      mapfile -t COMPREPLY < <(compgen -c -- "$cur")
      return ;;
    --frames | --base | --command-timeout)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--convert --format --frames --out --base --command --final
      --command-timeout --screen --controls --palette --headless --help --version' -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _quenzar quenzar
