;;; veldor-mode.el --- Major mode for programs for VELDOR  -*- lexical-binding: t -*-

;; Copyright (c) 2026 VELDOR maintainers
;; SPDX-License-Identifier: MIT
;; Keywords: languages

;;; Commentary:

;; Programs for VELDOR: a stack calculator's program text with labels
;; (GLABEL name) and jumps (GOTOGL name).  In init.el:
;;
;;   (require 'veldor-mode)
;;   (add-hook 'veldor-mode-hook #'eglot-ensure)   ; the language server
;;
;; The colours follow the converter's token reader (tests/token_cases.json
;; holds the cases it is held to): space, tab, vertical tab, form feed
;; and the line end separate tokens, nothing else does; a carriage return
;; is dropped wherever it stands, so it joins what stands around it; a "
;; opens a string anywhere in a token outside a comment, the string runs
;; to the next " over line ends and its token then goes on to the next
;; separator; a token that begins with @ is a comment to the end of its
;; line; a Ctrl-Z ends the program.  The class of a token is the first
;; that fits: the label's name right after a keyword (whatever it holds,
;; but a comment), a keyword (its first six letters spell GLABEL or
;; GOTOGL in any case), an opening or a closing delimiter (it begins with
;; \<< or \>>), a string (it holds a "), a number, a quoted name, other.
;;
;; `imenu' lists the labels with no server; `veldor-check' runs the
;; checker through `compile', whose messages go to the characters the
;; checker's byte columns count.

;;; Code:

(require 'compile)
(require 'seq)

(defgroup veldor nil
  "Programs for VELDOR."
  :group 'languages)

(defcustom veldor-main-function-name "MAIN"
  "The name the first segment is stored under, for the checker and the server."
  :type 'string
  :safe #'stringp)

(defun veldor--programs-p (value)
  "Whether VALUE is a list of programs, each (FILE . NAME) of two strings."
  (and (listp value)
       (seq-every-p (lambda (p) (and (consp p) (stringp (car p)) (stringp (cdr p))))
                    value)))

(defcustom veldor-programs nil
  "The programs of the project checked together by the server.
Each is (FILE . NAME): its file relative to the project's folder, and its
main function name.  Best set per folder in `.dir-locals.el'."
  :type '(alist :key-type string :value-type string)
  :safe #'veldor--programs-p)

(defcustom veldor-check-command "VELDOR-check"
  "The checker that `veldor-check' runs."
  :type 'string)

(defcustom veldor-lsp-command "VELDOR-lsp"
  "The language server that Eglot starts."
  :type 'string)

(defface veldor-keyword-face '((t :inherit font-lock-keyword-face))
  "A GLABEL or GOTOGL keyword.")
(defface veldor-label-name-face '((t :inherit font-lock-function-name-face))
  "The label's name behind a keyword.")
(defface veldor-opening-face '((t :inherit font-lock-builtin-face))
  "A token that opens a program.")
(defface veldor-closing-face '((t :inherit font-lock-builtin-face))
  "A token that closes a program.")
(defface veldor-string-face '((t :inherit font-lock-string-face))
  "A token that holds a string.")
(defface veldor-number-face '((t :inherit font-lock-constant-face))
  "A number.")
(defface veldor-name-face '((t :inherit font-lock-variable-name-face))
  "A quoted name.")
(defface veldor-comment-face '((t :inherit font-lock-comment-face))
  "A comment.")

(defconst veldor--faces
  '((keyword . veldor-keyword-face) (label-name . veldor-label-name-face)
    (opening . veldor-opening-face) (closing . veldor-closing-face)
    (string . veldor-string-face) (number . veldor-number-face)
    (name . veldor-name-face) (comment . veldor-comment-face))
  "The face of each class of token; an other token has none.")

(defconst veldor--separators " \t\v\f\n"
  "The characters that separate tokens outside a string.")

(defun veldor--class (text after-keyword)
  "The class of the token TEXT, carriage returns taken out.
AFTER-KEYWORD says whether a keyword was the token before."
  (let ((case-fold-search nil))
    (cond
     (after-keyword 'label-name)
     ((string-match-p "\\`\\(?:[Gg][Ll][Aa][Bb][Ee][Ll]\\|[Gg][Oo][Tt][Oo][Gg][Ll]\\)" text)
      'keyword)
     ((string-prefix-p "\\<<" text) 'opening)
     ((string-prefix-p "\\>>" text) 'closing)
     ((string-match-p "\"" text) 'string)
     ((or (string-match-p
           "\\`[-+]?\\(?:[0-9]+\\.?[0-9]*\\|\\.[0-9]+\\)\\(?:[eE][-+]?[0-9]+\\)?\\'" text)
          ;; # and hexadecimal digits, with an optional base letter; a
          ;; last d is the base letter, so #d has no digit.
          (string-match-p
           "\\`#\\(?:[0-9A-Fa-f]+[hHoO]\\|[0-9A-Fa-f][0-9A-Fa-f]+\\|[0-9A-Ca-cEFef]\\)\\'" text))
      'number)
     ((string-match-p "\\`'.*'\\'" text) 'name)
     (t 'other))))

(defvar-local veldor--checkpoints nil
  "Where the reading may start again, the latest first.
Each entry is (POSITION . AFTER-KEYWORD): a token begins at POSITION,
outside any string, and AFTER-KEYWORD says whether a keyword was the
token before it.  A change drops the entries behind it.")

(defconst veldor--checkpoint-step 4000
  "The characters read between two checkpoints at least.")

(defun veldor--forget-checkpoints (start &rest _)
  "Drop the checkpoints at START or behind it, which a change there moves."
  (while (and veldor--checkpoints (>= (caar veldor--checkpoints) start))
    (pop veldor--checkpoints)))

(defun veldor--scan (limit function &optional from)
  "Read the buffer as the converter does, up to the token at LIMIT.
Call FUNCTION with START, END, CLASS and the places of the token's
\" characters for each token that begins before LIMIT, a comment's
class `comment', and with class `end' for a Ctrl-Z and all behind it.
The reading starts at the latest checkpoint before FROM, else at the
buffer's start: a string may open anywhere above; so FUNCTION may also
be given tokens that end before FROM."
  (save-excursion
    (save-restriction
      (widen)
      (let* ((checkpoint (seq-find (lambda (c) (< (car c) (or from (point-min))))
                                   veldor--checkpoints))
             (after-keyword (cdr checkpoint))
             (done nil))
        (goto-char (if checkpoint (car checkpoint) (point-min)))
        (while (not done)
          (skip-chars-forward (concat veldor--separators "\r"))
          (when (and (not (eobp))
                     (> (point) (+ (or (caar veldor--checkpoints) (point-min))
                                   veldor--checkpoint-step)))
            (push (cons (point) after-keyword) veldor--checkpoints))
          (cond
           ((or (eobp) (>= (point) limit)) (setq done t))
           ((eq (char-after) ?\C-z)
            (funcall function (point) (point-max) 'end nil)
            (setq done t))
           ((eq (char-after) ?@)
            (let ((start (point)))
              (skip-chars-forward "^\n\C-z")
              (funcall function start (point) 'comment nil)))
           (t
            (let ((start (point)) (quotes nil) (in-string nil) (stop nil))
              (while (not stop)
                (skip-chars-forward
                 (if in-string "^\"\C-z" (concat "^\"\C-z" veldor--separators)))
                (if (eq (char-after) ?\")
                    (progn (push (point) quotes)
                           (setq in-string (not in-string))
                           (forward-char))
                  (setq stop t)))
              (let ((class (veldor--class
                            (replace-regexp-in-string
                             "\r" "" (buffer-substring-no-properties start (point)))
                            after-keyword)))
                (setq after-keyword (eq class 'keyword))
                (funcall function start (point) class (nreverse quotes)))))))))))

(defun veldor--fontify (limit)
  "Give each token from point to LIMIT the face of its class.
A matcher of `font-lock-keywords' that sets the faces itself and
finds nothing."
  (let ((from (point)))
    (veldor--scan
     limit
     (lambda (start end class _quotes)
       (let ((face (cdr (assq class veldor--faces))))
         (when (and face (> end from))
           (put-text-property (max start from) (min end limit) 'face face))))
     from))
  nil)

(defvar veldor-font-lock-keywords '((veldor--fontify))
  "What font-lock colours in `veldor-mode': every token, by its class.")

(defun veldor--syntax-propertize (start end)
  "Mark strings and comments from START to END as the reader reads them.
Each \" of a string is a string fence, the @ that begins a comment
opens one that the line end closes, and a Ctrl-Z opens a comment that
nothing closes."
  (veldor--forget-checkpoints start)
  (veldor--scan
   end
   (lambda (token-start token-end class quotes)
     (when (> token-end start)
       (pcase class
         ('comment
          (when (>= token-start start)
            (put-text-property token-start (1+ token-start)
                               'syntax-table (string-to-syntax "<"))))
         ('end
          (when (>= token-start start)
            (put-text-property token-start (1+ token-start)
                               'syntax-table (string-to-syntax "!"))))
         (_
          (dolist (quote quotes)
            (when (and (>= quote start) (< quote end))
              (put-text-property quote (1+ quote)
                                 'syntax-table (string-to-syntax "|"))))))))
   start))

(defvar veldor-mode-syntax-table
  (let ((table (make-syntax-table)))
    ;; Only what the reader marks is a string or a comment.
    (dolist (c '(?\" ?@ ?\\ ?' ?< ?> ?#))
      (modify-syntax-entry c "." table))
    (modify-syntax-entry ?\n ">" table)
    (modify-syntax-entry ?\v " " table)
    (modify-syntax-entry ?\f " " table)
    table)
  "Syntax table of `veldor-mode'.")

(defun veldor--imenu-index ()
  "The labels of the buffer, each with the place of its name."
  (let ((index nil) (defining nil))
    (veldor--scan
     (point-max)
     (lambda (start end class _quotes)
       (pcase class
         ('keyword
          (setq defining (string-match-p
                          "\\`[Gg]\r*[Ll]\r*[Aa]"
                          (buffer-substring-no-properties start end))))
         ('label-name
          (when defining
            (push (cons (replace-regexp-in-string
                         "\r" "" (buffer-substring-no-properties start end))
                        start)
                  index))))))
    (nreverse index)))

(defun veldor--message-column ()
  "The character column of the checker's message just matched.
The checker counts bytes from the line's start; this reads the line
from the file and counts its characters up to that byte."
  (let* ((file (match-string 1))
         (line (string-to-number (match-string 2)))
         (bytes (1- (string-to-number (match-string 3))))
         (file (expand-file-name file default-directory)))
    (if (not (file-readable-p file))
        (1+ bytes)
      (with-temp-buffer
        (set-buffer-multibyte nil)
        (insert-file-contents-literally file)
        (goto-char (point-min))
        (forward-line (1- line))
        (let ((start (point)))
          (1+ (length (decode-coding-string
                       (buffer-substring start (min (point-max) (+ start bytes)))
                       'utf-8-unix))))))))

(add-to-list 'compilation-error-regexp-alist-alist
             '(veldor
               "^\\(.+?\\):\\([0-9]+\\):\\([0-9]+\\): \\(?:error\\|\\(warning\\)\\): "
               1 2 veldor--message-column (4)))
(add-to-list 'compilation-error-regexp-alist 'veldor)

(defun veldor-check ()
  "Check the program of this buffer with the checker, through `compile'."
  (interactive)
  (unless buffer-file-name
    (user-error "The buffer visits no file"))
  (let ((buffer (compile (mapconcat #'shell-quote-argument
                                    (list veldor-check-command
                                          (file-name-nondirectory buffer-file-name)
                                          veldor-main-function-name)
                                    " "))))
    ;; The columns above count characters, not the screen's columns.
    (with-current-buffer buffer
      (setq-local compilation-error-screen-columns nil))
    buffer))

(defun veldor--server-contact (_interactive)
  "How Eglot starts the language server for a program."
  (list veldor-lsp-command
        :initializationOptions
        (append (list :lineEnds "lf" :mainFunctionName veldor-main-function-name)
                (when veldor-programs
                  (list :programs
                        (vconcat (mapcar (lambda (p) (list :file (car p) :name (cdr p)))
                                         veldor-programs)))))))

(defvar eglot-server-programs)
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(veldor-mode . veldor--server-contact)))

(defvar veldor-mode-map
  (let ((map (make-sparse-keymap)))
    (define-key map (kbd "C-c C-c") #'veldor-check)
    map)
  "Keymap of `veldor-mode'.")

;;;###autoload
(define-derived-mode veldor-mode prog-mode "VELDOR"
  "Major mode for programs for VELDOR."
  (setq-local font-lock-defaults '(veldor-font-lock-keywords t))
  (setq-local syntax-propertize-function #'veldor--syntax-propertize)
  (add-hook 'before-change-functions #'veldor--forget-checkpoints nil t)
  (setq-local comment-start "@ ")
  (setq-local comment-end "")
  (setq-local comment-start-skip "@+[ \t]*")
  (setq-local imenu-create-index-function #'veldor--imenu-index)
  (setq-local compile-command
              (when buffer-file-name
                (mapconcat #'shell-quote-argument
                           (list veldor-check-command
                                 (file-name-nondirectory buffer-file-name)
                                 veldor-main-function-name)
                           " "))))

(defun veldor--first-line-opens-program-p ()
  "Whether this is a .txt file whose first line opens a program."
  (and buffer-file-name
       (string-suffix-p ".txt" buffer-file-name)
       (looking-at "\\(?:\ufeff\\)?[ \t\r]*\\\\<<")))

;;;###autoload
(add-to-list 'auto-mode-alist '("/\\(?:programs\\|examples\\)/[^/]*\\.txt\\'" . veldor-mode))
(add-to-list 'magic-mode-alist '(veldor--first-line-opens-program-p . veldor-mode))

(provide 'veldor-mode)
;;; veldor-mode.el ends here
