;;; emacs_test.el --- veldor-mode in batch Emacs  -*- lexical-binding: t -*-
;; veldor-mode.el as the package installs it ($VELDOR_LISP), in batch
;; Emacs: font-lock gives every character of each token case (written by
;; token_spans.mjs into $VELDOR_CASES) the face of its token's class and
;; every other none; strings and comments are the reader's to the syntax
;; too; which files are programs; imenu lists the labels with no server;
;; `veldor-check' runs the checker (VELDOR-check on the PATH) through
;; `compile', whose messages are warnings or errors and go to the
;; character the checker's byte column counts; Eglot's entry starts
;; VELDOR-lsp.  Ends Emacs with status 0 when all hold, 1 at the first
;; that does not, saying which.

(add-to-list 'load-path (getenv "VELDOR_LISP"))
(require 'veldor-mode)

(defun fail (format &rest arguments)
  (message "FAIL: %s" (apply #'format format arguments))
  (kill-emacs 1))

(defun expect (what got want)
  (unless (equal got want)
    (fail "%s: %S, not %S" what got want)))

(defconst classes
  '((veldor-keyword-face . "keyword") (veldor-label-name-face . "label-name")
    (veldor-opening-face . "opening") (veldor-closing-face . "closing")
    (veldor-string-face . "string") (veldor-number-face . "number")
    (veldor-name-face . "name") (veldor-comment-face . "comment"))
  "The class each face colours.")

;; Font-lock over the token cases.
(let ((cases (getenv "VELDOR_CASES"))
      (count (string-to-number (getenv "VELDOR_CASE_COUNT"))))
  (when (zerop count) (fail "no cases"))
  (dotimes (n count)
    (let ((file (expand-file-name (number-to-string n) cases)))
      (with-temp-buffer
        (let ((coding-system-for-read 'utf-8-unix))
          (insert-file-contents (concat file ".txt")))
        (veldor-mode)
        (font-lock-ensure)
        (let ((name (with-temp-buffer
                      (insert-file-contents (concat file ".name"))
                      (string-trim (buffer-string)))))
          (dolist (line (with-temp-buffer
                          (insert-file-contents (concat file ".expect"))
                          (split-string (buffer-string) "\n" t)))
            (let* ((fields (split-string line " "))
                   (point (string-to-number (nth 2 fields)))
                   (face (get-text-property point 'face))
                   (got (or (cdr (assq face classes)) "-")))
              (unless (equal got (nth 3 fields))
                (fail "%s: character %d is %s (%S), not %s"
                      name point got face (nth 3 fields))))))))))

;; A long program coloured again after edits, which the reading starts
;; again for from where it kept its place before them, is coloured as
;; the same text read afresh: a " typed near the start opens a string
;; that runs over the rest, and taken out again closes it.
(defun faces-of (text)
  (with-temp-buffer
    (insert text)
    (veldor-mode)
    (font-lock-ensure)
    (let ((faces nil))
      (dotimes (i (buffer-size)) (push (get-text-property (1+ i) 'face) faces))
      faces)))
(let ((text (apply #'concat (make-list 600 "GLABEL L1 \"a b\" 12 @ c\n GOTOGL L1 X\n"))))
  (with-temp-buffer
    (insert text)
    (veldor-mode)
    (font-lock-fontify-region (point-min) (point-max))
    (dolist (edit '((insert 20) (delete 20) (insert 30000)))
      (goto-char (nth 1 edit))
      (if (eq (car edit) 'insert) (insert "\"") (delete-char 1))
      ;; In pieces, as the editor colours what comes into view.
      (let ((at (point-min)))
        (while (< at (point-max))
          (font-lock-fontify-region at (min (point-max) (+ at 1500)))
          (setq at (+ at 1500))))
      (let ((faces nil))
        (dotimes (i (buffer-size)) (push (get-text-property (1+ i) 'face) faces))
        (unless (equal faces (faces-of (buffer-string)))
          (fail "after %S the colours are not those of the text read afresh" edit))))))

;; Strings and comments as the syntax sees them: a string opened in the
;; middle of a token, a comment behind a token's @ only.
(with-temp-buffer
  (insert "X\"A B\"Y A@B @ \"no\nZ")
  (veldor-mode)
  (dolist (case '(("A B" 3 t nil) ("Y" 7 nil nil) ("@B" 10 nil nil)
                  ("the comment" 14 nil t) ("Z" 19 nil nil)))
    (let ((state (save-excursion (syntax-ppss (nth 1 case)))))
      (expect (format "%s in a string" (car case)) (and (nth 3 state) t) (nth 2 case))
      (expect (format "%s in a comment" (car case)) (nth 4 state) (nth 3 case)))))

(defconst root (expand-file-name "emacs" (getenv "VELDOR_SCRATCH")))
(make-directory (expand-file-name "programs" root) t)
(make-directory (expand-file-name "notes" root) t)

(defun write (name text)
  (let ((coding-system-for-write 'utf-8-unix))
    (write-region text nil (expand-file-name name root) nil 'quiet)))

;; Which files are programs: those of a folder named programs or
;; examples, and a .txt file elsewhere whose first line opens a program.
(dolist (case '(("programs/loop.txt" "1 2 +\n" veldor-mode)
                ("notes/opens.txt" "  \\<< 1 \\>>\n" veldor-mode)
                ("notes/plain.txt" "Shopping: milk\n" text-mode)
                ("notes/later.txt" "notes\n\\<< 1 \\>>\n" text-mode)))
  (write (car case) (nth 1 case))
  (with-current-buffer (find-file-noselect (expand-file-name (car case) root))
    (expect (concat (car case) ": mode") major-mode (nth 2 case))
    (kill-buffer)))

;; imenu: each label at its name.
(with-temp-buffer
  (insert "\\<< GLABEL A\n  GOTOGL A glabel\n  B @ x\n\\>>")
  (veldor-mode)
  (expect "imenu" (funcall imenu-create-index-function) '(("A" . 12) ("B" . 34))))

;; The checker through compile: a warning at the character of its byte
;; column behind a character of two bytes, an error.
(write "programs/mistakes.txt" "\\<< \"é\" GOTOGL LOPP\n\\>> GLABEL\n")
(with-current-buffer (find-file-noselect (expand-file-name "programs/mistakes.txt" root))
  (let* ((program (current-buffer))
         (compilation (veldor-check)))
    (with-current-buffer compilation
      (with-timeout (30 (fail "the checker did not end within 30 s"))
        (while (get-buffer-process compilation)
          (accept-process-output nil 0.1)))
      (goto-char (point-min))
      (let ((found nil))
        (condition-case nil
            (while t
              (compilation-next-error 1)
              (let* ((message (get-text-property (point) 'compilation-message))
                     (location (compilation--message->loc message)))
                (push (list (compilation--message->type message)
                            (compilation--loc->line location)
                            (compilation--loc->col location))
                      found)))
          (error nil))
        (expect "compile's messages (type, line, column)"
                (nreverse found) '((1 1 16) (2 2 5))))
      (goto-char (point-min))
      (compilation-next-error 1)
      (compile-goto-error))
    (expect "the warning's buffer" (current-buffer) program)
    (expect "the warning's line" (line-number-at-pos) 1)
    (expect "the warning's text" (buffer-substring (point) (+ (point) 4)) "LOPP")))

;; Eglot's entry: VELDOR-lsp with lines that end at line feeds and the
;; main function's name.
(when (require 'eglot nil t)
  (let ((entry (assoc 'veldor-mode eglot-server-programs))
        (veldor-main-function-name "START"))
    (unless entry (fail "no Eglot entry"))
    (expect "Eglot's server" (funcall (cdr entry) nil)
            '("VELDOR-lsp" :initializationOptions (:lineEnds "lf" :mainFunctionName "START")))))

(kill-emacs 0)
;;; emacs_test.el ends here
