// The scripts behind "completion". In them @NAME@ stands for the program and @ASK@ for its hidden command.

#include "lib/cli/completion.h"

namespace quarx::cli {
namespace {

constexpr std::string_view kBash = R"sh(# bash completion for @NAME@

# Adds to "words" what bash makes of a word for the command: quotes and backslashes removed, "~", "~user",
# "$NAME" and "${NAME}" expanded, and what was expanded outside quotes split at blanks. Nothing that would
# run a command is expanded, since nothing may run while a word is completed.
__@NAME@_expand() {
  local raw=$1 field= started= quote= char name value i=0 j tilde='^~([-+]|[[:alnum:]._-]*)(/|$)'
  local variable='^(\{([_[:alpha:]][_[:alnum:]]*)\}|[_[:alpha:]][_[:alnum:]]*)'
  if [[ $raw =~ $tilde ]]; then
    name=${BASH_REMATCH[1]} i=$((${#BASH_REMATCH[1]} + 1)) started=1
    case $name in
      '') field=$HOME ;;
      +) field=$PWD ;;
      -) field=${OLDPWD-\~-} ;;
      # The name holds no character that the shell reads.
      *) eval "field=~$name" ;;
    esac
  fi
  for ((; i < ${#raw}; i++)); do
    char=${raw:i:1}
    if [[ $quote == "'" && $char != "'" ]]; then
      field+=$char
    elif [[ $char == \\ ]]; then
      char=${raw:$((++i)):1}
      [[ $quote == '"' && $char != [\$\`\"\\] ]] && field+=\\
      field+=$char started=1
    elif [[ $char == '$' && ${raw:i+1} =~ $variable ]]; then
      name=${BASH_REMATCH[2]:-${BASH_REMATCH[1]}} value=
      ((i += ${#BASH_REMATCH[1]}))
      [[ -v $name ]] && value=${!name}
      if [[ -n $quote ]]; then
        field+=$value
        continue
      fi
      for ((j = 0; j < ${#value}; j++)); do
        if [[ ${value:j:1} == [$' \t\n'] ]]; then
          [[ -n $started ]] && words+=("$field")
          field= started=
        else
          field+=${value:j:1} started=1
        fi
      done
    elif [[ $char == '$' && -z $quote && ${raw:i+1:1} == '"' ]]; then
      continue
    elif [[ -n $quote && $char == "$quote" ]]; then
      quote=
    elif [[ -z $quote && $char == [\'\"] ]]; then
      quote=$char started=1
    else
      field+=$char started=1
    fi
  done
  [[ -n $started ]] && words+=("$field")
}

__@NAME@_complete() {
  local line=${COMP_LINE:0:COMP_POINT} words=() word= started= quote= from=0 split=0 begin=0 char i
  local candidates=() directive=0 answer typed candidate
  # The word being completed as the shell means it, without its quotes and backslashes; the words before
  # it as the command would get them. Bash replaces only the end of the last word: what follows an open
  # quote, or else what follows its last break of COMP_WORDBREAKS that is neither quoted nor escaped. That
  # end starts at "from" in the word as it is read.
  for ((i = 0; i < ${#line}; i++)); do
    char=${line:i:1}
    if [[ $quote == "'" && $char != "'" || $quote == '"' && $char != [\"\\] ]]; then
      word+=$char
    elif [[ $char == \\ ]]; then
      char=${line:$((++i)):1}
      [[ $quote == '"' && $char != [\$\`\"\\] ]] && word+=\\
      word+=$char started=1
    elif [[ -n $quote ]]; then
      quote= from=$split
    elif [[ $char == [\'\"] ]]; then
      quote=$char from=${#word} started=1
    elif [[ $char == [[:blank:]] ]]; then
      [[ -n $started ]] && __@NAME@_expand "${line:begin:i-begin}"
      word= started= from=0 split=0 begin=$((i + 1))
    else
      word+=$char started=1
      [[ $COMP_WORDBREAKS == *"$char"* ]] && split=${#word} from=${#word}
    fi
  done
  words+=("${word/#\~\//$HOME/}")
  ((from > 0)) && ((from += ${#words[-1]} - ${#word}))
  typed=${words[-1]}
  [[ $typed == -*=* ]] && typed=${typed#*=}

  # Only the last line is the directive: a candidate may look like one.
  local answers=()
  mapfile -t answers < <("${words[0]}" @ASK@ "${words[@]:1}" 2>/dev/null)
  COMPREPLY=()
  ((${#answers[@]} > 0)) && [[ ${answers[-1]} =~ ^:-?[0-9]+$ ]] || return
  directive=${answers[-1]#:}
  for answer in "${answers[@]:0:${#answers[@]}-1}"; do
    [[ $answer == "$typed"* ]] && candidates+=("$answer")
  done

  ((directive & 1)) && return
  ((directive & 2)) && compopt -o nospace
  ((directive & 4)) && compopt +o default

  local flag=${words[-1]%"$typed"} width=0 c
  for candidate in "${candidates[@]}"; do
    word=${candidate%%$'\t'*}
    ((${#word} > width)) && width=${#word}
  done
  for candidate in "${candidates[@]}"; do
    word=${candidate%%$'\t'*}
    # Descriptions are for the list that a second tab shows; they must never be inserted.
    if [[ ${#candidates[@]} -gt 1 && $COMP_TYPE == 63 && $candidate == *$'\t'* ]]; then
      printf -v word '%-*s  (%s)' "$width" "$word" "${candidate#*$'\t'}"
      ((${#word} >= ${COLUMNS:-80})) && word="${word:0:${COLUMNS:-80}-5}...)"
    else
      word=$flag$word
      word=${word:from}
      # Written so that the line, once bash has closed the quote, runs with the candidate as its word. In
      # double quotes a backslash keeps "!" from history expansion but stays itself, so "!" stands outside.
      if [[ -z $quote ]]; then
        printf -v word %q "$word"
      elif [[ $quote == "'" ]]; then
        word=${word//"'"/"'\\''"}
      else
        for c in '\' '$' '`' '"'; do word=${word//"$c"/"\\$c"}; done
        word=${word//!/'"\!"'}
      fi
    fi
    COMPREPLY+=("$word")
  done
}

complete -o default -F __@NAME@_complete @NAME@
)sh";

constexpr std::string_view kZsh = R"sh(#compdef @NAME@

# Adds to "args" what zsh makes of a word for the command: quotes and backslashes removed, and "~", "~user",
# "$NAME" and "${NAME}" expanded. Nothing that would run a command is expanded, since nothing may run while a
# word is completed.
_@NAME@_expand() {
  emulate -L zsh
  setopt extended_glob
  local raw=$1 field= started= quote= char name
  local -i i=1
  if [[ $raw == (#b)\~([-+]|[[:alnum:]._-]#)(/*|) ]]; then
    name=$match[1] i=$(( $#name + 2 )) started=1
    case $name in
      ('') field=$HOME ;;
      (+) field=$PWD ;;
      (-) field=${OLDPWD-\~-} ;;
      # The name holds no character that the shell reads.
      (*) eval "field=~$name" 2>/dev/null || field=\~$name ;;
    esac
  fi
  for (( ; i <= $#raw; i++ )); do
    char=$raw[i]
    if [[ $quote == \' && $char != \' ]]; then
      field+=$char
    elif [[ $char == \\ ]]; then
      char=$raw[++i]
      [[ $quote == \" && $char != [\$\`\"\\] ]] && field+=\\
      field+=$char started=1
    elif [[ $char == \$ && $raw[i+1,-1] == (#b)(\{([[:alpha:]_][[:IDENT:]]#)\}|([[:alpha:]_][[:IDENT:]]#))* ]]; then
      name=${match[2]:-$match[3]}
      (( i += $#match[1] ))
      field+=${(P)name}
      [[ -n ${(P)name} ]] && started=1
    elif [[ -n $quote && $char == $quote ]]; then
      quote=
    elif [[ -z $quote && $char == [\'\"] ]]; then
      quote=$char started=1
    else
      field+=$char started=1
    fi
  done
  [[ -n $started ]] && args+=("$field")
}

_@NAME@() {
  local -a answers candidates options args
  local answer directive word
  for word in "${(@)words[1,CURRENT-1]}"; do _@NAME@_expand "$word"; done
  answers=("${(@f)$("$args[1]" @ASK@ "${(@)args[2,-1]}" "${(Q)PREFIX}" 2>/dev/null)}")
  directive=${answers[-1]#:}
  [[ $directive == <-> ]] && (( ! (directive & 1) )) || return 1

  for answer in "${(@)answers[1,-2]}"; do
    answer=${answer//:/\\:}
    candidates+=("${answer/$'\t'/:}")
  done
  [[ $PREFIX == -*=* ]] && compset -P 1 '*='
  (( directive & 2 )) && options=(-S '')
  _describe completions candidates "${options[@]}" && return
  (( directive & 4 )) || _files
}

if [[ $funcstack[1] == _@NAME@ ]]; then
  _@NAME@
else
  compdef _@NAME@ @NAME@
fi
)sh";

constexpr std::string_view kFish = R"sh(# fish completion for @NAME@

# Sets __@NAME@_fields to what fish makes of a word for the command: quotes and backslashes removed, and
# "~", "~user" and "$NAME" expanded, a list outside quotes giving a word for each of its items. Nothing
# that would run a command is expanded, since nothing may run while a word is completed.
function __@NAME@_expand --argument-names raw
    set -g __@NAME@_fields ''
    set -l tilde (string match --regex -- '^~[\w.-]*(?=/|$)' "$raw")
    if set -q tilde[1]
        set -l name (string sub --start 2 -- $tilde)
        set __@NAME@_fields $HOME
        # The name holds no character that fish reads.
        test -n "$name"; and set __@NAME@_fields (eval echo "~$name")
        set raw (string sub --start (math (string length -- $tilde) + 1) -- "$raw")
    end
    set -l pieces '\x27(?:[^\x27\x5c]|\x5c.)*\x27|"(?:[^"\x5c]|\x5c.)*"|\$\w+|\x5c.|[^\x27"\x5c$]+|.'
    for piece in (string match --all --regex -- $pieces "$raw")
        if string match --quiet --regex -- '^\$\w+$' $piece
            set -l name (string sub --start 2 -- $piece)
            set __@NAME@_fields $__@NAME@_fields$$name
        else if string match --quiet -- '"*' $piece
            set -l text ''
            for part in (string match --all --regex -- '\$\w+|\x5c.|[^$\x5c]+|.' (string sub --start 2 --end -1 -- $piece))
                if string match --quiet --regex -- '^\$\w+$' $part
                    set -l name (string sub --start 2 -- $part)
                    set text "$text$$name"
                else
                    set text "$text$(string unescape -- "\"$part\"")"
                end
            end
            set __@NAME@_fields $__@NAME@_fields"$text"
        else
            set __@NAME@_fields $__@NAME@_fields"$(string unescape -- $piece)"
        end
    end
end

# Leaves the candidates in __@NAME@_candidates, and fails where fish is to offer file names itself: it
# completes them also after "--flag=".
function __@NAME@_ask
    set -g __@NAME@_candidates
    set -l line (commandline --current-process --cut-at-cursor | string collect)
    set -l typed (commandline --current-token --cut-at-cursor)
    set -l before (string sub --length (math (string length -- "$line") - (string length -- "$typed")) -- "$line")
    set -l words
    set -l tokens '(?s)(?:[^\s\x27"\x5c]|\x5c.|\x27(?:[^\x27\x5c]|\x5c.)*\x27?|"(?:[^"\x5c]|\x5c.)*"?)+'
    for raw in (string match --all --regex -- $tokens "$before")
        __@NAME@_expand $raw
        set -a words $__@NAME@_fields
    end
    # The words before come unquoted, and so must this one.
    set -l answers ($words[1] @ASK@ $words[2..] (string unescape -- "$typed") 2>/dev/null)
    set -l directive (string match --regex --groups-only '^:(\d+)$' -- $answers[-1])
    test -n "$directive"; and test (math "bitand($directive, 1)") -eq 0; or return 0

    set -e answers[-1]
    set -l flag (string match --regex -- '^-[^=]*=' "$typed")
    if set -q answers[1]
        set -g __@NAME@_candidates "$flag"$answers
    else if test (math "bitand($directive, 4)") -eq 0
        return 1
    end
end

complete --command @NAME@ --erase
complete --command @NAME@ --no-files --condition __@NAME@_ask --arguments '$__@NAME@_candidates'
)sh";

constexpr std::string_view kPowerShell = R"sh(# PowerShell completion for @NAME@

Register-ArgumentCompleter -Native -CommandName '@NAME@' -ScriptBlock {
    param($typed, $line, $cursor)

    $program, $words = @($line.CommandElements |
        Where-Object { $_.Extent.EndOffset -lt $cursor } |
        ForEach-Object { $_.Extent.Text.Trim("'", '"') })
    # Older versions drop an empty argument unless it is quoted once more.
    $dropsEmpty = $PSVersionTable.PSVersion -lt [version]'7.3' -or $PSNativeCommandArgumentPassing -eq 'Legacy'
    $last = if ($typed -eq '' -and $dropsEmpty) { '""' } else { $typed }
    $arguments = @('@ASK@') + @($words | Where-Object { $null -ne $_ }) + @($last)
    $answers = @(& $program @arguments 2>$null)
    if ($answers.Count -eq 0) { return }
    $directive = [long]$answers[-1].TrimStart(':')
    if ($directive -band 1) { return }

    $flag = if ($typed -match '^(-[^=]*=)') { $Matches[1] } else { '' }
    $results = @($answers | Select-Object -SkipLast 1 | ForEach-Object {
        $word, $description = $_.Split("`t", 2)
        if (-not $description) { $description = $word }
        if ("$flag$word".StartsWith($typed)) {
            $text = if ($word -match '[^\w./:=,-]') { "'" + $word.Replace("'", "''") + "'" } else { $word }
            [System.Management.Automation.CompletionResult]::new("$flag$text", $word, 'ParameterValue', $description)
        }
    })
    # An empty text keeps PowerShell from offering files.
    if ($results.Count -eq 0 -and ($directive -band 4)) { '' } else { $results }
}
)sh";

struct Shell {
  std::string_view name;
  std::string_view script;
  std::string_view load;
};

constexpr Shell kShells[] = {
    {"bash", kBash, "source <(@NAME@ completion bash)"},
    {"fish", kFish, "@NAME@ completion fish | source"},
    {"powershell", kPowerShell, "@NAME@ completion powershell | Out-String | Invoke-Expression"},
    {"zsh", kZsh, "source <(@NAME@ completion zsh)"},
};

CommandPtr NewShellCmd(const Shell& shell, std::string_view program, const term::Streams& streams) {
  CommandPtr command = NewCommand({
      .use = std::string(shell.name),
      .summary = fmt::format("Generate the autocompletion script for {}", shell.name),
      .example = "# Load completions into this shell; put the line into its start-up file to keep them\n" +
                 ReplaceAll(shell.load, "@NAME@", program),
  });
  bool& plain = command->Own<bool>();
  command->flags().Bool("no-descriptions", plain, "disable completion descriptions");
  command->ExpectArgs(kNoArgs);
  command->OnRun([&shell, &plain, name = std::string(program), streams](const Strings&) {
    streams.out << ReplaceAll(ReplaceAll(shell.script, "@NAME@", name), "@ASK@",
                              plain ? kCompleteNoDescCommand : kCompleteCommand);
  });
  return command;
}

}  // namespace

CommandPtr NewCompletionCmd(std::string_view program, const term::Streams& streams) {
  CommandPtr command = NewCommand(
      {.use = "completion", .summary = "Generate the autocompletion script for the specified shell"});
  for (const Shell& shell : kShells) command->Add(NewShellCmd(shell, program, streams));
  return command;
}

}  // namespace quarx::cli
