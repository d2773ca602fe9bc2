" Vim syntax file: programs for VELDOR, coloured as the converter's token
" reader cuts them into tokens (tests/token_cases.json holds the cases).
"
" The reader's rules: space, tab, vertical tab, form feed and the line end
" separate tokens, nothing else does; a carriage return is dropped
" wherever it stands, so it joins the characters around it; a `"` opens a
" string anywhere in a token outside a comment, the string runs to the
" next `"` over line ends and its token then goes on to the next
" separator; a token that begins with `@` is a comment to the end of its
" line; a Ctrl-Z ends the program. The class of a token is the first that
" fits: the label's name right after a keyword (whatever it holds, but a
" comment), a keyword (its first six letters spell GLABEL or GOTOGL in
" any case), an opening or a closing delimiter (it begins with \<< or
" \>>), a string (it holds a `"`), a number, a quoted name, or any other.

if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

" Each pattern below is built from these pieces.
let s:sep = '[ \t\x0b\x0c]'
let s:token_char = '[^ \t\x0b\x0c\x1a"]'
" Where a token may begin: at a line's start or behind a separator, with
" carriage returns dropped before it.
let s:start = '\%(\%(\_^\|' . s:sep . '\)\r*\)\@<='
" Where a token without a string ends.
let s:token_end = '\%(' . s:sep . '\|\%x1a\|$\)\@='
" The first character of a token.
let s:first = '[^ \t\x0b\x0c\r\x1a"]'

" The characters of `word`, each followed by any carriage returns, which
" the reader drops: GLA CR BEL is the keyword GLABEL. Letters match in
" either case.
function! s:Spelt(word) abort
  let pattern = ''
  for c in split(a:word, '\zs')
    let pattern .= (c =~# '\a' ? '[' . tolower(c) . toupper(c) . ']' : '\V' . escape(c, '\') . '\m') . '\r*'
  endfor
  return pattern
endfunction

let s:keyword = '\%(' . s:Spelt('GLABEL') . '\|' . s:Spelt('GOTOGL') . '\)'
let s:digit = '\d\r*'
let s:real = '\%([-+]\r*\)\=\%(\%(' . s:digit . '\)\+\%(\.\r*\)\=\%(' . s:digit . '\)*\|\.\r*\%(' . s:digit . '\)\+\)'
      \ . '\%([eE]\r*\%([-+]\r*\)\=\%(' . s:digit . '\)\+\)\='
" A binary integer: # and hexadecimal digits with an optional base letter;
" a last d is the base letter, so #d has no digit.
let s:hex = '\x\r*'
let s:binary = '#\r*\%(\%(' . s:hex . '\)\+[hHoO]\r*\|' . s:hex . '\%(' . s:hex . '\)\+\|[0-9a-cA-CeEfF]\r*\)'
let s:quoted_name = "'" . s:token_char . "*'\\r*"

" A token that holds a string: from its start through its first `"`, and
" on to the closing `"` and the rest of its token; a `"` that another
" follows in the same token opens the string again.
let s:string_end = 'end=/"' . s:token_char . '*' . s:token_end . '/'
let s:string_skip = 'skip=/"' . s:token_char . '*"/'

" The name behind a keyword: separators, line ends and comments may stand
" between the two.
let s:label_next = 'nextgroup=veldorLabelGap,veldorLabelComment,veldorLabelName skipnl skipempty'

" The end of the program: a Ctrl-Z and everything behind it.
syntax region veldorEnd start=/\%x1a/ end=/\%$/

execute 'syntax region veldorString start=/' . s:start . s:first . '\=' . s:token_char . '*"/ '
      \ . s:string_skip . ' ' . s:string_end . ' contains=veldorEnd'
execute 'syntax match veldorNumber /' . s:start . '\%(' . s:real . '\|' . s:binary . '\)' . s:token_end . '/'
execute 'syntax match veldorName /' . s:start . s:quoted_name . s:token_end . '/'
for [s:group, s:delimiter] in [['veldorOpening', '\<<'], ['veldorClosing', '\>>']]
  execute 'syntax match ' . s:group . ' /' . s:start . s:Spelt(s:delimiter) . s:token_char . '*' . s:token_end . '/'
  execute 'syntax region ' . s:group . ' start=/' . s:start . s:Spelt(s:delimiter) . s:token_char . '*"/ '
        \ . s:string_skip . ' ' . s:string_end . ' contains=veldorEnd'
endfor
execute 'syntax match veldorKeyword /' . s:start . s:keyword . s:token_char . '*' . s:token_end . '/ ' . s:label_next
execute 'syntax region veldorKeyword start=/' . s:start . s:keyword . s:token_char . '*"/ '
      \ . s:string_skip . ' ' . s:string_end . ' contains=veldorEnd ' . s:label_next
execute 'syntax match veldorComment /' . s:start . '@[^\x1a]*/'

execute 'syntax match veldorLabelGap contained /[ \t\x0b\x0c\r]\+/ ' . s:label_next
execute 'syntax match veldorLabelComment contained /@[^\x1a]*/ ' . s:label_next
execute 'syntax match veldorLabelName contained /[^ \t\x0b\x0c\r\x1a"@]' . s:token_char . '*' . s:token_end . '/'
execute 'syntax region veldorLabelName contained start=/\%([^ \t\x0b\x0c\r\x1a"@]' . s:token_char . '*\)\="/ '
      \ . s:string_skip . ' ' . s:string_end . ' contains=veldorEnd'

" A string may open many lines above.
syntax sync fromstart

highlight default link veldorComment Comment
highlight default link veldorLabelComment Comment
highlight default link veldorKeyword Statement
highlight default link veldorLabelName Label
highlight default link veldorOpening Delimiter
highlight default link veldorClosing Delimiter
highlight default link veldorString String
highlight default link veldorNumber Number
highlight default link veldorName Identifier

let b:current_syntax = 'veldor'

let &cpo = s:cpo_save
unlet s:cpo_save
